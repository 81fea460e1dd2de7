// The test whether the OpenGL driver can run the viewer's GLSL program.
#include "shaderbrot/glslsupport.h"

#include <GL/glew.h>

#include <cctype>

namespace kelvra::shaderbrot {

int GLVersionNumber(const std::string& version) {
  int number = 0;
  // Only the first three characters count, so "10.2" gives 10 and "2.1.2" gives 21; a dot is
  // skipped wherever it stands, and any other non-digit ends the reading.
  for (const char character : version.substr(0, 3)) {
    if (character == '.') {
      continue;
    }
    // isdigit gets the character as unsigned char, since a negative char value is outside its
    // domain.
    if (std::isdigit(static_cast<unsigned char>(character)) == 0) {
      break;
    }
    number = number * 10 + (character - '0');
  }
  return number;
}

bool HasShaderExtensions(const std::string& extensions) {
  // find matches anywhere in the text, so a longer name that merely contains one of these three
  // also satisfies the test.
  return extensions.find("GL_ARB_shader_objects") != std::string::npos &&
         extensions.find("GL_ARB_vertex_shader") != std::string::npos &&
         extensions.find("GL_ARB_fragment_shader") != std::string::npos;
}

bool ReportsGLSL(const std::string& extensions, const std::string& version) {
  return HasShaderExtensions(extensions) || GLVersionNumber(version) >= 20;
}

bool ShaderEntryPointsLoaded() {
  const void* const entryPoints[] = {
      reinterpret_cast<const void*>(glCreateProgramObjectARB),
      reinterpret_cast<const void*>(glCreateShaderObjectARB),
      reinterpret_cast<const void*>(glShaderSourceARB),
      reinterpret_cast<const void*>(glCompileShaderARB),
      reinterpret_cast<const void*>(glAttachObjectARB),
      reinterpret_cast<const void*>(glDeleteObjectARB),
      reinterpret_cast<const void*>(glLinkProgramARB),
      reinterpret_cast<const void*>(glUseProgramObjectARB),
      reinterpret_cast<const void*>(glGetUniformLocationARB),
      reinterpret_cast<const void*>(glUniform1iARB),
      reinterpret_cast<const void*>(glUniform1fARB),
      reinterpret_cast<const void*>(glGetObjectParameterivARB),
      reinterpret_cast<const void*>(glGetInfoLogARB),
  };
  // A pointer that GLEW left null means that function was not loaded; the first one found ends the
  // check with false.
  for (const void* entryPoint : entryPoints) {
    if (entryPoint == nullptr) {
      return false;
    }
  }
  return true;
}

} // namespace kelvra::shaderbrot
