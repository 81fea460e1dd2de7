// The Mandelbrot view: bounds, zoom arithmetic, shader program build and the screen quad.
#include "shaderbrot/mandelbrotset.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>

namespace kelvra::shaderbrot {

namespace {

GLhandleARB Handle(int object) {
  return static_cast<GLhandleARB>(object);
}

// Zooming in stops where single floats can no longer hold a view that a zoom out brings back. A side
// of a zoomed-in view is held when its bounds stay apart and either
// - floats hold both bounds exactly: a zoom in about the centre is then undone bit for bit by a zoom
//   out about the centre (a side of two float steps has no such halves: they fall between floats); or
// - a pixel of the new view still spans ROUNDED_STEPS_PER_PIXEL float steps at the side's larger
//   magnitude: the rounding of the bounds then moves each bound that the zoom out gives back by at
//   most two of those steps, about half a pixel of that view, so that the view does not drift.
// Zoomed from the start view about points of the set, views with rounded edges stop after about 15 to
// 20 clicks (1e-4 to 1e-5 wide, two to four float steps per pixel), and views whose halved edges stay
// exact after about 25 (about 1e-7 wide, a few float steps: blocks of one colour); near 0, where floats
// are finer, zooming goes deeper.
constexpr double ROUNDED_STEPS_PER_PIXEL = 2.0;

// The spacing of floats at the larger magnitude of the two bounds
double FloatStep(float low, float high) {
  const float larger = std::max(std::fabs(low), std::fabs(high));
  return static_cast<double>(std::nextafter(larger, std::numeric_limits<float>::infinity())) - larger;
}

// Whether floats hold the side low..high, worked out in double, of a zoomed-in view drawn over pixels
bool HoldsZoomedSide(double low, double high, int pixels) {
  const auto floatLow = static_cast<float>(low);
  const auto floatHigh = static_cast<float>(high);
  if (!(floatHigh > floatLow)) {
    return false;
  }
  if (floatLow == low && floatHigh == high) {
    return true;
  }
  return static_cast<double>(floatHigh) - floatLow >=
         ROUNDED_STEPS_PER_PIXEL * pixels * FloatStep(floatLow, floatHigh);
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
  const double newRealMin = realMin + (x - hw) * dRe / screenWidth;
  const double newRealMax = realMin + (x + hw) * dRe / screenWidth;
  const double newImaginaryMin = imaginaryMin + (y - hh) * dIm / screenHeight;
  const double newImaginaryMax = imaginaryMin + (y + hh) * dIm / screenHeight;
  // A zoom in on a side that floats cannot hold is not made: the view stays
  if ((2 * hw < screenWidth && !HoldsZoomedSide(newRealMin, newRealMax, screenWidth)) ||
      (2 * hh < screenHeight && !HoldsZoomedSide(newImaginaryMin, newImaginaryMax, screenHeight))) {
    return 0;
  }
  RealMin = static_cast<float>(newRealMin);
  RealMax = static_cast<float>(newRealMax);
  ImaginaryMin = static_cast<float>(newImaginaryMin);
  ImaginaryMax = static_cast<float>(newImaginaryMax);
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
