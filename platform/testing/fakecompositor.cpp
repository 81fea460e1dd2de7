// A Wayland compositor for tests: it offers the globals named on its command line and answers every
// request generically, so that a client gets past making its window and drawing into it.
//
// fakecompositor [--exit-on-toplevel | --never-configure | --freeze-on-bind] SOCKET GLOBAL... listens
// on SOCKET in XDG_RUNTIME_DIR and writes "ready" once it does, and "drawn" the first time a client
// commits a surface with a buffer. With --exit-on-toplevel it exits at once, as a crash would, when a
// client asks for a toplevel window; with --never-configure it writes "toplevel" then and never
// configures a shell surface, as a compositor that hangs would leave its client waiting. With
// --freeze-on-bind it writes "bound" when a client first binds a global, and from then on answers
// nothing, with every connection left open, as a compositor that froze. Objects come into being
// for the new_id arguments of requests and go on "destroy" or "release"; the only events sent are
// those that clients wait for: the shm formats, the seat's capabilities, the output's geometry, mode
// and done, a configure of each shell surface after its first commit, buffer releases and frame
// callbacks at each commit.
#include "xdg-shell-server-protocol.h"

#include <wayland-server.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <unistd.h>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

struct TGlobal {
  const wl_interface* Interface;
  int Version;
};

const std::map<std::string_view, TGlobal>& KnownGlobals() {
  static const std::map<std::string_view, TGlobal> globals{
      {"wl_compositor", {&wl_compositor_interface, 4}},
      {"wl_subcompositor", {&wl_subcompositor_interface, 1}},
      {"wl_shm", {&wl_shm_interface, 1}},
      {"wl_seat", {&wl_seat_interface, 5}},
      {"wl_output", {&wl_output_interface, 2}},
      {"wl_data_device_manager", {&wl_data_device_manager_interface, 3}},
      {"xdg_wm_base", {&xdg_wm_base_interface, 2}},
  };
  return globals;
}

// What the compositor keeps of each object: its interface and, for a surface, what its next commit
// applies. Other objects are named by their ids, as the client may destroy them at any time.
struct TObject {
  const wl_interface* Interface = nullptr;
  uint32_t Role = 0;   // a surface's xdg_surface, an xdg_surface's toplevel
  uint32_t Buffer = 0; // attached since the last commit
  std::vector<uint32_t> FrameCallbacks;
  bool Configured = false;
};

std::unordered_map<wl_resource*, TObject>& Objects() {
  static std::unordered_map<wl_resource*, TObject> objects;
  return objects;
}

// How the compositor fails its clients, if at all
enum class TFault { None, ExitOnToplevel, NeverConfigure, FreezeOnBind };
TFault Fault = TFault::None;

bool Drawn = false;
uint32_t Serial = 0;

void Say(const char* line) {
  std::printf("%s\n", line);
  std::fflush(stdout);
}

// The client's object of that id and interface; nullptr when it has none (any more)
wl_resource* Find(wl_client* client, uint32_t id, const char* interface) {
  wl_resource* const resource = id == 0 ? nullptr : wl_client_get_object(client, id);
  return resource != nullptr && std::strcmp(wl_resource_get_class(resource), interface) == 0 ? resource
                                                                                             : nullptr;
}

void Post(wl_resource* resource, const char* event, std::vector<wl_argument> arguments = {}) {
  const wl_interface* const interface = Objects()[resource].Interface;
  for (int opcode = 0; opcode < interface->event_count; ++opcode) {
    if (std::strcmp(interface->events[opcode].name, event) == 0) {
      wl_resource_post_event_array(resource, static_cast<uint32_t>(opcode), arguments.data());
      return;
    }
  }
}

wl_argument Int(int32_t value) {
  wl_argument argument{};
  argument.i = value;
  return argument;
}
wl_argument Uint(uint32_t value) {
  wl_argument argument{};
  argument.u = value;
  return argument;
}
wl_argument Text(const char* value) {
  wl_argument argument{};
  argument.s = value;
  return argument;
}
wl_argument Array(wl_array* value) {
  wl_argument argument{};
  argument.a = value;
  return argument;
}

int Dispatch(const void* implementation, void* target, uint32_t opcode, const wl_message* message,
             wl_argument* arguments);

void Forget(wl_resource* resource) {
  Objects().erase(resource);
}

wl_resource* Create(wl_client* client, const wl_interface* interface, int version, uint32_t id) {
  wl_resource* const resource = wl_resource_create(client, interface, version, id);
  if (resource == nullptr) {
    wl_client_post_no_memory(client);
    return nullptr;
  }
  Objects()[resource].Interface = interface;
  wl_resource_set_dispatcher(resource, Dispatch, nullptr, nullptr, Forget);
  return resource;
}

// The events that a client waits for once it has bound a global (the seat's name and the output's
// scale and done came with their second versions)
void Introduce(wl_resource* resource, std::string_view interface) {
  const bool second = wl_resource_get_version(resource) >= 2;
  if (interface == "wl_shm") {
    Post(resource, "format", {Uint(WL_SHM_FORMAT_ARGB8888)});
    Post(resource, "format", {Uint(WL_SHM_FORMAT_XRGB8888)});
  } else if (interface == "wl_seat") {
    Post(resource, "capabilities", {Uint(WL_SEAT_CAPABILITY_POINTER | WL_SEAT_CAPABILITY_KEYBOARD)});
    if (second) {
      Post(resource, "name", {Text("seat0")});
    }
  } else if (interface == "wl_output") {
    Post(resource, "geometry",
         {Int(0), Int(0), Int(340), Int(260), Int(WL_OUTPUT_SUBPIXEL_UNKNOWN), Text("test"), Text("test"),
          Int(WL_OUTPUT_TRANSFORM_NORMAL)});
    Post(resource, "mode",
         {Uint(WL_OUTPUT_MODE_CURRENT | WL_OUTPUT_MODE_PREFERRED), Int(1024), Int(768), Int(60000)});
    if (second) {
      Post(resource, "scale", {Int(1)});
      Post(resource, "done");
    }
  }
}

void Bind(wl_client* client, void* data, uint32_t version, uint32_t id) {
  if (Fault == TFault::FreezeOnBind) {
    Say("bound");
    for (;;) {
      pause();
    }
  }
  const auto* const interface = static_cast<const wl_interface*>(data);
  if (wl_resource* const resource = Create(client, interface, static_cast<int>(version), id)) {
    Introduce(resource, interface->name);
  }
}

void Commit(wl_client* client, TObject& surface) {
  if (wl_resource* const buffer = Find(client, surface.Buffer, "wl_buffer")) {
    Post(buffer, "release");
    if (!Drawn) {
      Drawn = true;
      Say("drawn");
    }
  }
  surface.Buffer = 0;
  for (const uint32_t id : surface.FrameCallbacks) {
    if (wl_resource* const callback = Find(client, id, "wl_callback")) {
      Post(callback, "done", {Uint(0)});
      wl_resource_destroy(callback);
    }
  }
  surface.FrameCallbacks.clear();
  wl_resource* const shell = Find(client, surface.Role, "xdg_surface");
  if (shell == nullptr || surface.Configured || Fault == TFault::NeverConfigure) {
    return;
  }
  surface.Configured = true;
  if (wl_resource* const toplevel = Find(client, Objects()[shell].Role, "xdg_toplevel")) {
    wl_array states;
    wl_array_init(&states);
    Post(toplevel, "configure", {Int(0), Int(0), Array(&states)});
    wl_array_release(&states);
  }
  Post(shell, "configure", {Uint(++Serial)});
}

// Every request of every object: the objects its new_id arguments name come into being, descriptors
// that come with it are closed, and the few requests that the compositor answers are answered.
int Dispatch(const void* /*implementation*/, void* target, uint32_t /*opcode*/, const wl_message* message,
             wl_argument* arguments) {
  auto* const resource = static_cast<wl_resource*>(target);
  wl_client* const client = wl_resource_get_client(resource);
  const std::string_view request = message->name;
  const std::string_view interface = wl_resource_get_class(resource);
  int index = 0;
  for (const char* code = message->signature; *code != '\0'; ++code) {
    if (*code == '?' || (*code >= '0' && *code <= '9')) {
      continue;
    }
    if (*code == 'n' && message->types[index] != nullptr) {
      Create(client, message->types[index], wl_resource_get_version(resource), arguments[index].n);
    } else if (*code == 'h') {
      close(arguments[index].h);
    }
    ++index;
  }
  TObject& object = Objects()[resource];
  if (request == "destroy" || request == "release") {
    wl_resource_destroy(resource);
  } else if (interface == "wl_surface" && request == "attach") {
    object.Buffer =
        arguments[0].o == nullptr ? 0 : wl_resource_get_id(reinterpret_cast<wl_resource*>(arguments[0].o));
  } else if (interface == "wl_surface" && request == "frame") {
    object.FrameCallbacks.push_back(arguments[0].n);
  } else if (interface == "wl_surface" && request == "commit") {
    Commit(client, object);
  } else if (interface == "xdg_wm_base" && request == "get_xdg_surface" && arguments[1].o != nullptr) {
    Objects()[reinterpret_cast<wl_resource*>(arguments[1].o)].Role = arguments[0].n;
  } else if (interface == "xdg_surface" && request == "get_toplevel") {
    if (Fault == TFault::ExitOnToplevel) {
      // Without flushing anything to the clients, which find their connections closed
      _exit(1);
    }
    if (Fault == TFault::NeverConfigure) {
      Say("toplevel");
    }
    object.Role = arguments[0].n;
  }
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  int first = 1;
  const std::pair<const char*, TFault> faults[] = {{"--exit-on-toplevel", TFault::ExitOnToplevel},
                                                   {"--never-configure", TFault::NeverConfigure},
                                                   {"--freeze-on-bind", TFault::FreezeOnBind}};
  for (const auto& [option, fault] : faults) {
    if (first < argc && std::strcmp(argv[first], option) == 0) {
      Fault = fault;
      ++first;
      break;
    }
  }
  if (first >= argc) {
    std::fprintf(stderr,
                 "usage: %s [--exit-on-toplevel | --never-configure | --freeze-on-bind] SOCKET GLOBAL...\n",
                 argv[0]);
    return 2;
  }
  const char* const socket = argv[first];
  wl_display* const display = wl_display_create();
  for (int i = first + 1; i < argc; ++i) {
    const auto global = KnownGlobals().find(argv[i]);
    if (global == KnownGlobals().end()) {
      std::fprintf(stderr, "%s: no global %s\n", argv[0], argv[i]);
      return 2;
    }
    wl_global_create(display, global->second.Interface, global->second.Version,
                     const_cast<wl_interface*>(global->second.Interface), Bind);
  }
  if (wl_display_add_socket(display, socket) != 0) {
    std::fprintf(stderr, "%s: cannot listen on %s\n", argv[0], socket);
    return 1;
  }
  Say("ready");
  wl_display_run(display);
  wl_display_destroy(display);
  return 0;
}
