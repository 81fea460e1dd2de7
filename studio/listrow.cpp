// Finding a list row by its exact text.
#include "studio/listrow.h"

#include <algorithm>

namespace kelvra::studio {

long FindRow(const wxListCtrl& list, long start, const wxString& text) {
  for (long row = std::max(start, 0L); row < list.GetItemCount(); ++row) {
    if (list.GetItemText(row) == text) {
      return row;
    }
  }
  return -1;
}

} // namespace kelvra::studio
