// The X server's view of a control's window, read through the toolkit's own connection.
#include "studio/testing/click.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace kelvra::studio::testing {

bool Viewable(wxWindow& control) {
  GtkWidget* const widget = control.GetHandle();
  GdkWindow* const window = widget == nullptr ? nullptr : gtk_widget_get_window(widget);
  GdkWindow* const toplevel = window == nullptr ? nullptr : gdk_window_get_toplevel(window);
  if (toplevel == nullptr || !GDK_IS_X11_WINDOW(toplevel)) {
    return false;
  }
  // A round trip on the toolkit's connection: its map request has reached the server.
  XWindowAttributes attributes{};
  return XGetWindowAttributes(gdk_x11_display_get_xdisplay(gdk_window_get_display(toplevel)),
                              gdk_x11_window_get_xid(toplevel), &attributes) != 0 &&
         attributes.map_state == IsViewable;
}

} // namespace kelvra::studio::testing
