// The Mandelbrot view: bounds, zoom arithmetic, shader program build and the screen quad.
#include "shaderbrot/mandelbrotset.h"

#include <GL/glew.h>

#include <fstream>
#include <iostream>
#include <sstream>

namespace kelvra::shaderbrot {

namespace {

GLhandleARB Handle(int object) {
  return static_cast<GLhandleARB>(object);
}

} // namespace

int TMandelBrotSet::Render(int x, int y, int width, int height) {
  glUseProgramObjectARB(Handle(ProgramObject));
  glUniform1iARB(glGetUniformLocationARB(Handle(ProgramObject), "MaxIterations"), MaxIterations);
  glUniform1fARB(glGetUniformLocationARB(Handle(ProgramObject), "Treshold"), DivergenceTreshold);

  const auto left = static_cast<float>(x);
  const auto top = static_cast<float>(y);
  const auto right = static_cast<float>(x + width);
  const auto bottom = static_cast<float>(y + height);
  glBegin(GL_QUADS);
  glTexCoord2f(RealMin, ImaginaryMin);
  glVertex2f(left, top);
  glTexCoord2f(RealMax, ImaginaryMin);
  glVertex2f(right, top);
  glTexCoord2f(RealMax, ImaginaryMax);
  glVertex2f(right, bottom);
  glTexCoord2f(RealMin, ImaginaryMax);
  glVertex2f(left, bottom);
  glEnd();

  glUseProgramObjectARB(0);
  return 0;
}

int TMandelBrotSet::InitShader() {
  ProgramObject = static_cast<int>(glCreateProgramObjectARB());
  VertexShader = static_cast<int>(glCreateShaderObjectARB(GL_VERTEX_SHADER_ARB));
  FragmentShader = static_cast<int>(glCreateShaderObjectARB(GL_FRAGMENT_SHADER_ARB));

  LoadShaderSource("", VertexShader, GetVertexShader());
  LoadShaderSource("", FragmentShader, GetFragmentShader());

  glCompileShaderARB(Handle(VertexShader));
  PrintInfoLog(VertexShader);
  glCompileShaderARB(Handle(FragmentShader));
  PrintInfoLog(FragmentShader);

  glAttachObjectARB(Handle(ProgramObject), Handle(VertexShader));
  glAttachObjectARB(Handle(ProgramObject), Handle(FragmentShader));
  // Flagged for deletion only: they live on while attached
  glDeleteObjectARB(Handle(VertexShader));
  glDeleteObjectARB(Handle(FragmentShader));

  glLinkProgramARB(Handle(ProgramObject));
  PrintInfoLog(ProgramObject);
  return 0;
}

int TMandelBrotSet::SetZoomRect(int x, int y, int width, int height, int screenWidth, int screenHeight) {
  const int hw = width / 2;
  const int hh = height / 2;
  const double realMin = RealMin;
  const double imaginaryMin = ImaginaryMin;
  const double dRe = static_cast<double>(RealMax) - realMin;
  const double dIm = static_cast<double>(ImaginaryMax) - imaginaryMin;
  RealMin = static_cast<float>(realMin + (x - hw) * dRe / screenWidth);
  RealMax = static_cast<float>(realMin + (x + hw) * dRe / screenWidth);
  ImaginaryMin = static_cast<float>(imaginaryMin + (y - hh) * dIm / screenHeight);
  ImaginaryMax = static_cast<float>(imaginaryMin + (y + hh) * dIm / screenHeight);
  return 0;
}

std::string TMandelBrotSet::GetVertexShader() {
  return "void main()\n"
         "{\n"
         "  gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;\n"
         "  gl_TexCoord[0] = gl_MultiTexCoord0;\n"
         "}\n";
}

// Escape count of z <- z^2 + c, coloured in seven bands; band 7 and above (the points that reach
// the limit) is black
std::string TMandelBrotSet::GetFragmentShader() {
  return "uniform int MaxIterations;\n"
         "uniform float Treshold;\n"
         "\n"
         "void main()\n"
         "{\n"
         "  vec4 C = gl_TexCoord[0];\n"
         "  vec4 Z = C;\n"
         "  vec2 CSq = vec2(C.x * C.x, C.y * C.y);\n"
         "  int Iteration = 0;\n"
         "  while (Iteration++ < MaxIterations && CSq.x + CSq.y < Treshold)\n"
         "  {\n"
         "    Z.w = CSq.x - CSq.y + C.x;\n"
         "    Z.y = 2.0 * Z.x * Z.y + C.y;\n"
         "    Z.x = Z.w;\n"
         "    CSq = vec2(Z.x * Z.x, Z.y * Z.y);\n"
         "  }\n"
         "\n"
         "  float Ratio = float(Iteration) / float(MaxIterations) * 7.0;\n"
         "  float Rise = mod(Ratio, 1.0);\n"
         "  float Fall = 1.0 - Rise;\n"
         "  Ratio = floor(Ratio);\n"
         "\n"
         "  if (Ratio == 0.0)\n"
         "    gl_FragColor = vec4(Rise, 0.0, 0.0, 1.0);\n"
         "  else if (Ratio == 1.0)\n"
         "    gl_FragColor = vec4(1.0, Rise, 0.0, 1.0);\n"
         "  else if (Ratio == 2.0)\n"
         "    gl_FragColor = vec4(Fall, 1.0, 0.0, 1.0);\n"
         "  else if (Ratio == 3.0)\n"
         "    gl_FragColor = vec4(0.0, 1.0, Rise, 1.0);\n"
         "  else if (Ratio == 4.0)\n"
         "    gl_FragColor = vec4(0.0, Fall, 1.0, 1.0);\n"
         "  else if (Ratio == 5.0)\n"
         "    gl_FragColor = vec4(Rise, 0.0, 1.0, 1.0);\n"
         "  else if (Ratio == 6.0)\n"
         "    gl_FragColor = vec4(1.0, Rise, 1.0, 1.0);\n"
         "  else\n"
         "    gl_FragColor = vec4(0.0, 0.0, 0.0, 1.0);\n"
         "}\n";
}

int LoadShaderSource(const std::string& url, int shader, const std::string& source) {
  std::string text = source;
  if (text.empty()) {
    std::ifstream file(url, std::ios::binary);
    if (!file) {
      return 0;
    }
    std::ostringstream contents;
    contents << file.rdbuf();
    if (file.bad()) {
      return 0;
    }
    text = contents.str();
  }
  if (!text.empty()) {
    const GLcharARB* strings[] = {text.c_str()};
    const GLint lengths[] = {static_cast<GLint>(text.size())};
    glShaderSourceARB(Handle(shader), 1, strings, lengths);
  }
  return 0;
}

int PrintInfoLog(int object) {
  GLint length = 0;
  glGetObjectParameterivARB(Handle(object), GL_OBJECT_INFO_LOG_LENGTH_ARB, &length);
  if (length <= 0) {
    return 0;
  }
  std::vector<unsigned char> bytes(static_cast<std::size_t>(length), 0);
  GLsizei written = 0;
  glGetInfoLogARB(Handle(object), length, &written, reinterpret_cast<GLcharARB*>(bytes.data()));
  // The log's text ends at its NUL terminator
  std::cout << "Shader object '" << object << "': " << BytesToString(bytes).c_str();
  std::cout << "\n";
  return 0;
}

std::string BytesToString(const std::vector<unsigned char>& bytes) {
  return {bytes.begin(), bytes.end()};
}

} // namespace kelvra::shaderbrot
