// Extended attributes of one file, the access ACL among them, given to another.
#pragma once

namespace kelvra::platform {

enum class TAttributeMatch {
  // The second file now has exactly the first one's attributes.
  Same,
  // The system does not let them be the same: an attribute that may not be read or set, or a file
  // system that holds none. errno tells which.
  Refused,
  // Any other failure (no space for them, an I/O error...); errno tells which.
  Failed,
};

// Gives the file open at to every extended attribute of the file open at from, with its value, and
// removes those that from lacks (an ACL that to inherited from its folder, say). Attributes that are
// the same already are left alone, so only those that differ need the right to be set.
TAttributeMatch MatchAttributes(int from, int to);

// Whether a failed call's errno means that the system refuses it by permission.
bool IsRefusal(int error);

} // namespace kelvra::platform
