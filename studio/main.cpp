// Entry of the fractal studio kelvra-fractal.
#include "studio/app.h"

int main(int argc, char** argv) {
  return kelvra::studio::AppMain(argc, argv);
}
