// The test whether the OpenGL driver can run the viewer's GLSL program.
#pragma once

#include <string>

namespace kelvra::shaderbrot {

// The first three characters of a GL version text without its dots, read from their leading
// digits: "2.1 Mesa" -> 21, "1.5" -> 15, "" or "abc" -> 0.
int GLVersionNumber(const std::string& version);
// The three ARB extensions of shader objects, vertex and fragment shaders are all listed.
bool HasShaderExtensions(const std::string& extensions);
// What the driver reports lets GLSL be used: the extensions, or failing that a version of 20 or more.
bool ReportsGLSL(const std::string& extensions, const std::string& version);
// GLEW loaded every shader-object entry point that the view calls.
bool ShaderEntryPointsLoaded();

} // namespace kelvra::shaderbrot
