// Event connections: a window's event goes to a type-level handler that acts on that window.
#pragma once

#include <wx/defs.h>
#include <wx/event.h>

namespace kelvra::studio {

template <typename TWindow, typename TEvent, typename THandler>
void ConnectEvent(TWindow& window, const wxEventTypeTag<TEvent>& type, THandler handler, int id = wxID_ANY) {
  window.Bind(
      type, [&window, handler](TEvent& event) { handler(window, event); }, id);
}

} // namespace kelvra::studio
