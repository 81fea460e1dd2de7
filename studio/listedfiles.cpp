// Files chosen in Open and Save as, checked against the projects of the list.
#include "studio/listedfiles.h"

#include "platform/files.h"
#include "studio/mainwindow.h"
#include "studio/project.h"
#include "studio/projectlist.h"

#include <wx/msgdlg.h>

namespace kelvra::studio {

namespace {

// Shows a modal warning with only OK and returns once the user has closed it.
void Tell(TMainWindow& window, const wxString& text) {
  wxMessageDialog message(&window, text, "Kelvra Fractal", wxOK | wxICON_WARNING);
  message.ShowModal();
}

// Whether the user lets the existing file be replaced.
bool MayReplace(TMainWindow& window, const wxString& path) {
  // No is the default button, so pressing Enter keeps the existing file.
  wxMessageDialog question(&window,
                           wxString::Format(wxString::FromUTF8("Die Datei \"%s\" gibt es schon.\nSoll sie "
                                                               "ersetzt werden?"),
                                            path),
                           "Kelvra Fractal", wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION);
  question.SetYesNoLabels(wxString("&Ja"), wxString("&Nein"));
  return question.ShowModal() == wxID_YES;
}

} // namespace

// Returns true when the path needs no loading: either its project is already listed and now
// current, or a listed project already has its name and the user has been told. Returns false only
// when neither is the case.
bool OpenListed(TMainWindow& window, const wxString& path) {
  TProjectListControl& list = *window.ProjectListControl;
  if (TProject* const listed = list.ProjectOfFile(path)) {
    // Found by its row's project, as its row may show the name with "*".
    window.SetCurrentProject(listed, 0);
    list.MarkRow(list.RowOf(listed));
    return true;
  }
  const wxString name = ProjectNameOf(path);
  // Another file whose name gives the same project name would make two rows with one name, so
  // opening it is refused.
  if (list.ProjectNamed(name) != nullptr) {
    Tell(window, wxString::Format(wxString::FromUTF8("Ein Projekt namens \"%s\" ist schon in der Liste.\n"
                                                     "Benennen Sie es zuerst um, um diese Datei zu öffnen."),
                                  name));
    return true;
  }
  return false;
}

// Returns the path to save to, or empty when nothing should be saved. An empty choice means the
// selector was cancelled. A chosen "bild" becomes "bild.fractal", and the project name is taken
// from that path.
wxString SaveAsPath(TMainWindow& window, const TProject& project, const wxString& chosen) {
  if (chosen.empty()) {
    return wxString();
  }
  const wxString path = IsProjectFileName(chosen) ? chosen : chosen + ".fractal";
  const wxString name = ProjectNameOf(path);
  if (!IsUsableLabel(name)) {
    // Only the part after the last '/' is quoted, so the message shows the file name without its
    // folders.
    Tell(window, wxString::Format(wxString::FromUTF8("Aus dem Dateinamen \"%s\" wird kein Projektname: ein "
                                                     "Name darf nicht leer sein, nicht \".\" oder \"..\" "
                                                     "heißen und kein \"*\", \"/\", \"\\\" oder "
                                                     "Steuerzeichen enthalten."),
                                  path.AfterLast('/')));
    return wxString();
  }
  // Passing the project itself into the name lookup keeps its own name from counting as a clash.
  if (window.ProjectListControl->ProjectNamed(name, &project) != nullptr) {
    Tell(window, wxString::Format(wxString::FromUTF8("Ein anderes Projekt der Liste heißt schon \"%s\".\n"
                                                     "Benennen Sie es zuerst um, oder wählen Sie einen "
                                                     "anderen Dateinamen."),
                                  name));
    return wxString();
  }
  // The file selector asked about the name as chosen; the added extension names another file.
  if (path != chosen && platform::HasEntry(path.utf8_string()) && !MayReplace(window, path)) {
    return wxString();
  }
  // Reached only when every check passes or the user allows the file to be replaced.
  return path;
}

} // namespace kelvra::studio
