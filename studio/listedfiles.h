// Files chosen in Open and Save as, checked against the projects of the list, so that no two
// projects share a name or a file.
#pragma once

#include <wx/string.h>

namespace kelvra::studio {

class TMainWindow;
class TProject;

// Open of a file whose project the list holds already. When the file is a project's of the list (the
// same file, by device and inode), that project becomes current and its row selected; when another
// project of the list bears the file's name, a message says so. True when either happened: nothing
// is to be opened.
bool OpenListed(TMainWindow& window, const wxString& path);

// The file that Save as writes for the chosen path, ".fractal" added where the name lacks it. Empty
// when nothing is to be written: nothing chosen; with a message, a file name that gives no usable
// project name or the name of another project of the list; an existing file that the added
// extension names and that the user, asked, keeps.
wxString SaveAsPath(TMainWindow& window, const TProject& project, const wxString& chosen);

} // namespace kelvra::studio
