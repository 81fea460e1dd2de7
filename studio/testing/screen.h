// Reading back what the X screen shows, for the studio's GUI tests.
#pragma once

#include <wx/gdicmn.h>
#include <wx/image.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace kelvra::studio::testing {

// The screen's pixels in a rectangle of screen coordinates; an invalid image when they cannot be read.
inline wxImage CaptureScreen(const wxRect& area) {
  const std::string file =
      (std::filesystem::temp_directory_path() / ("kelvra_shot_" + std::to_string(getpid()) + ".png"))
          .string();
  const std::string command = "import -window root -crop " + std::to_string(area.width) + "x" +
                              std::to_string(area.height) + "+" + std::to_string(area.x) + "+" +
                              std::to_string(area.y) + " +repage png24:" + file;
  wxImage shot;
  if (std::system(command.c_str()) == 0) {
    shot.LoadFile(file, wxBITMAP_TYPE_PNG);
  }
  std::filesystem::remove(file);
  return shot;
}

} // namespace kelvra::studio::testing
