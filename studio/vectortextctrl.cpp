// TVectorTextCtrl: components, caption, the grammar check of every user change and its refusal.
#include "studio/vectortextctrl.h"
#include "studio/connect.h"

#include "studio/scalartext.h"

#include <algorithm>

namespace kelvra::studio {

namespace {

// The texts are ASCII when valid; any other character keeps failing the grammar in UTF-8.
std::string ToText(const wxString& text) {
  return text.utf8_string();
}

} // namespace

TVectorTextCtrl::TVectorTextCtrl(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                                 const wxSize& size, long style)
    : wxTextCtrl(parent, id, value, pos, size, style) {
  OnInit();
}

int TVectorTextCtrl::OnInit() {
  // Every user change to the text reaches DispatchTextUpdate before the parent sees it, while
  // ChangeValue raises no wxEVT_TEXT, so programmatic updates are never judged.
  ConnectEvent(*this, wxEVT_TEXT, &DispatchTextUpdate, GetId());
  return 0;
}

int TVectorTextCtrl::SetScalarCount(int count) {
  ScalarCount = std::max(count, 0);
  Scalars.resize(static_cast<std::size_t>(ScalarCount), 0.0f);
  ScalarString.resize(static_cast<std::size_t>(ScalarCount));
  ChangeValue(BuildCaption());
  return 0;
}

int TVectorTextCtrl::SetScalar(float value, int index) {
  if (index < 0 || index >= ScalarCount) {
    return 0;
  }
  Scalars[static_cast<std::size_t>(index)] = value;
  ScalarString[static_cast<std::size_t>(index)] = ScalarToFullText(value);
  ChangeValue(BuildCaption());
  return 0;
}

int TVectorTextCtrl::SetScalars(const std::vector<float>& values, int decimals) {
  // Extra values are ignored and missing ones leave the later components as they were: five values
  // for four components set four.
  const std::size_t n = std::min(values.size(), static_cast<std::size_t>(ScalarCount));
  for (std::size_t i = 0; i < n; ++i) {
    Scalars[i] = values[i];
    ScalarString[i] = ScalarToCutText(values[i], decimals);
  }
  ChangeValue(BuildCaption());
  return 0;
}

std::vector<float>& TVectorTextCtrl::GetScalars() {
  return Scalars;
}

int TVectorTextCtrl::SetScalarsFromLabel() {
  const wxString text = GetLineText(0);
  if (!IsValidInput(text)) {
    return 0;
  }
  const std::string full = ToText(text);
  // A valid text starts with '<' and ends with '>', so this strips both: "<1,2,3>" becomes
  // "1,2,3".
  const std::string middle = full.substr(1, full.size() - 2);
  std::string::size_type start = 0;
  // The grammar already checked that there are exactly ScalarCount-1 commas. For "1,2,3" the texts
  // are "1" (end 1), "2" (end 3) and then "3", where find returns npos and substr takes the rest.
  for (std::size_t i = 0; i < static_cast<std::size_t>(ScalarCount); ++i) {
    const auto end = middle.find(',', start);
    ScalarString[i] = middle.substr(start, end - start);
    Scalars[i] = ReadScalar(ScalarString[i]);
    start = end + 1;
  }
  return 0;
}

wxString TVectorTextCtrl::BuildCaption() const {
  std::string joined;
  for (const auto& part : ScalarString) {
    // Each part gets a leading comma and the first is erased, so no components give "<>" and three
    // empty texts give "<,,>".
    joined += ',';
    joined += part;
  }
  if (!joined.empty()) {
    joined.erase(0, 1);
  }
  return wxString::FromUTF8("<" + joined + ">");
}

int TVectorTextCtrl::IsValidInput(const wxString& text) const {
  return IsValidVectorText(ToText(text), ScalarCount);
}

int TVectorTextCtrl::IsValidFloat(const wxString& text) {
  return studio::IsValidFloat(ToText(text));
}

int TVectorTextCtrl::IsValidInteger(const wxString& text) {
  return studio::IsValidInteger(ToText(text));
}

int TVectorTextCtrl::DispatchTextUpdate(TVectorTextCtrl& field, wxCommandEvent& event) {
  const long caret = field.GetInsertionPoint();
  if (field.IsValidInput(field.GetLineText(0))) {
    field.SetScalarsFromLabel();
    field.SetInsertionPoint(caret);
    // Letting the command event go on lets it propagate to the parent's handler for this id.
    event.Skip(true);
  } else {
    // Put back the last accepted text; the caret goes where the refused character went in.
    field.ChangeValue(field.BuildCaption());
    // When "x" is typed at the end of "<007,1.,.5>", the caret is 11 and goes to 10. A caret of 0
    // stays 0.
    field.SetInsertionPoint(std::max(caret - 1, 0L));
    // Not skipping stops the refused change here.
    event.Skip(false);
  }
  return 0;
}

} // namespace kelvra::studio
