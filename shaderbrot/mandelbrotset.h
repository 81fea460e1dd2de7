// The Mandelbrot view: a rectangle of the complex plane drawn by a GLSL fragment shader.
#pragma once

#include <string>
#include <vector>

namespace kelvra::shaderbrot {

class TMandelBrotSet {
public:
  int MaxIterations = 256;
  float DivergenceTreshold = 4.0f;
  float RealMin = -4.0f;
  float RealMax = 4.0f;
  float ImaginaryMin = -3.0f;
  float ImaginaryMax = 3.0f;
  int ProgramObject = 0;
  int VertexShader = 0;
  int FragmentShader = 0;

  // Draws the view into the given rectangle of drawing units as one textured quad.
  int Render(int x, int y, int width, int height);
  // Creates, compiles and links the shader program; the logs go to standard output.
  int InitShader();
  // The width x height pixel rectangle centred on pixel (x, y) of a screenWidth x screenHeight
  // view becomes the new view. A zoom in whose new view single floats cannot hold so that a zoom out
  // brings back the old one (mandelbrotset.cpp gives the limit) is not made: the view stays.
  int SetZoomRect(int x, int y, int width, int height, int screenWidth, int screenHeight);

  static std::string GetVertexShader();
  static std::string GetFragmentShader();
};

// Hands source to a shader object; an empty source is read from the text file url instead.
int LoadShaderSource(const std::string& url, int shader, const std::string& source);
// Writes a GL object's info log to standard output when it is not empty.
int PrintInfoLog(int object);
// One character per byte, NUL bytes included.
std::string BytesToString(const std::vector<unsigned char>& bytes);

} // namespace kelvra::shaderbrot
