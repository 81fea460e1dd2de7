// Entry of the fractal studio kelvra-fractal.
#include "platform/stdstreams.h"
#include "studio/app.h"

int main(int argc, char** argv) {
  kelvra::platform::OpenClosedStandardStreams();
  return kelvra::studio::AppMain(argc, argv);
}
