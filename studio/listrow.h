// Finding a list row by its exact text.
#pragma once

#include <wx/listctrl.h>
#include <wx/string.h>

namespace kelvra::studio {

// The first row from start (from the top for -1) whose text is exactly the text, or -1. The
// toolkit's FindItem ignores case, which would take "kugel" for "Kugel".
long FindRow(const wxListCtrl& list, long start, const wxString& text);

} // namespace kelvra::studio
