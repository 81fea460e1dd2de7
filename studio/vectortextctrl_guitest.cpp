// Tests of the vector text field in a real window: components, caption, cut, and judged user changes.
#include "studio/vectortextctrl.h"

#include "studio/testing/click.h"
#include "studio/testing/dialogdriver.h"

#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace kelvra::studio {
namespace {

using testing::ChangeText;
using testing::YieldUntil;

constexpr int FIELD_ID = 300;

// Counts the text-updated events that reach a field's parent for the field's id.
class TVectorFieldTest : public ::testing::Test {
protected:
  void SetUp() override {
    Frame = new wxFrame(nullptr, wxID_ANY, "Vector field", wxPoint(50, 50), wxSize(300, 80));
    Field = new TVectorTextCtrl(Frame, FIELD_ID, "", wxDefaultPosition, wxDefaultSize, 0);
    Frame->Bind(
        wxEVT_TEXT, [this](wxCommandEvent&) { ++ParentHeard; }, FIELD_ID);
    Frame->Show();
  }
  void TearDown() override {
    Frame->Destroy();
    wxTheApp->ProcessIdle();
  }

  wxFrame* Frame = nullptr;
  TVectorTextCtrl* Field = nullptr;
  int ParentHeard = 0;
};

TEST_F(TVectorFieldTest, NewFieldAndComponentCount) {
  EXPECT_EQ(Field->GetValue(), "");
  EXPECT_EQ(Field->BuildCaption(), "<>");
  Field->SetScalarCount(3);
  EXPECT_EQ(Field->GetValue(), "<,,>");
  EXPECT_EQ(Field->GetScalars(), (std::vector<float>{0, 0, 0}));
  Field->SetScalars({5, 3, -5}, 2);
  EXPECT_EQ(Field->GetValue(), "<5.00,3.00,-5.00>");
  Field->SetScalarCount(4);
  EXPECT_EQ(Field->GetValue(), "<5.00,3.00,-5.00,>");
  EXPECT_EQ(Field->GetScalars(), (std::vector<float>{5, 3, -5, 0}));
  Field->SetScalarCount(2);
  EXPECT_EQ(Field->GetValue(), "<5.00,3.00>");
  EXPECT_EQ(ParentHeard, 0); // programmatic changes raise no event
}

TEST_F(TVectorFieldTest, SetScalarsCutsAndCoversOnlyItsComponents) {
  Field->SetScalarCount(4);
  Field->SetScalars({0, -0.25f, 0.57f, 2.675f}, 3);
  EXPECT_EQ(Field->GetValue(), "<0.000,-0.250,0.569,2.674>");
  EXPECT_EQ(Field->GetScalars()[2], 0.57f); // the value stays whole until an edit reads it back
  Field->SetScalars({1}, 1);
  EXPECT_EQ(Field->GetValue(), "<1.0,-0.250,0.569,2.674>");
  Field->SetScalars({6, 7, 8, 9, 10}, 0);
  EXPECT_EQ(Field->GetValue(), "<6.,7.,8.,9.>");
  Field->SetScalar(0.5f, 1);
  EXPECT_EQ(Field->GetValue(), "<6.,0.500000000,8.,9.>");
  Field->SetScalar(1, 4); // outside the components: nothing changes
  EXPECT_EQ(Field->GetValue(), "<6.,0.500000000,8.,9.>");
}

TEST_F(TVectorFieldTest, AcceptedEditReadsEveryComponentFromItsText) {
  Field->SetScalarCount(4);
  Field->SetScalars({0, -0.25f, 0.57f, 2.675f}, 3);
  ChangeText(*Field, "<1.000,-0.250,0.569,2.674>", 2);
  EXPECT_EQ(ParentHeard, 1);
  EXPECT_EQ(Field->GetScalars(), (std::vector<float>{1, -0.25f, 0.569f, 2.674f}));
  EXPECT_EQ(Field->GetInsertionPoint(), 2);

  // Numbers beyond float range read as infinity; the texts stay as typed.
  const std::string huge(40, '9');
  ChangeText(*Field, "<" + huge + ",-" + huge + ",0,0>", 2);
  EXPECT_EQ(ParentHeard, 2);
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(Field->GetScalars(), (std::vector<float>{inf, -inf, 0, 0}));
  EXPECT_EQ(Field->BuildCaption(), "<" + huge + ",-" + huge + ",0,0>");
}

TEST_F(TVectorFieldTest, JudgesUserChangesByTheGrammar) {
  const struct {
    const char* Text;
    bool Accepted;
    std::vector<float> Values;
  } cases[] = {
      {"<1,2,3>", true, {1, 2, 3}},
      {"<,,>", true, {0, 0, 0}},
      {"<-,.,-.>", true, {0, 0, 0}},
      {"<--5,5-,1-2>", true, {0, 5, 1}},
      {"<007,1.,.5>", true, {7, 1, 0.5f}},
      {"", false, {}},
      {"1,2,3", false, {}},
      {"<1,2,3", false, {}},
      {"< 1,2,3>", false, {}},
      {"<+1,2,3>", false, {}},
      {"<1e5,2,3>", false, {}},
      {"<1.2.3,0,0>", false, {}},
      {"<1,2>", false, {}},
      {"<1,2,3,>", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    Field->SetScalarCount(3);
    Field->SetScalars({9, 8, 7}, 2);
    ParentHeard = 0;
    ChangeText(*Field, c.Text, 3);
    if (c.Accepted) {
      EXPECT_EQ(ParentHeard, 1);
      EXPECT_EQ(Field->GetValue(), c.Text); // the typed text stays as typed
      EXPECT_EQ(Field->GetScalars(), c.Values);
      EXPECT_EQ(Field->BuildCaption(), c.Text);
      EXPECT_EQ(Field->GetInsertionPoint(), 3);
    } else {
      EXPECT_EQ(ParentHeard, 0);
      EXPECT_EQ(Field->GetValue(), "<9.00,8.00,7.00>");
      EXPECT_EQ(Field->GetScalars(), (std::vector<float>{9, 8, 7}));
      // One left of the caret, which the empty text had put at its start.
      EXPECT_EQ(Field->GetInsertionPoint(), c.Text[0] == '\0' ? 0 : 2);
    }
  }
}

TEST_F(TVectorFieldTest, RefusalRestoresTheLastAcceptedTexts) {
  Field->SetScalarCount(3);
  ChangeText(*Field, "<007,1.,.5>", 4);
  ChangeText(*Field, "<007,1.,.5x>", 11);
  EXPECT_EQ(Field->GetValue(), "<007,1.,.5>");
  EXPECT_EQ(Field->GetInsertionPoint(), 10);
  ChangeText(*Field, "x<007,1.,.5>", 0); // a caret before the start stays at the start
  EXPECT_EQ(Field->GetValue(), "<007,1.,.5>");
  EXPECT_EQ(Field->GetInsertionPoint(), 0);
  EXPECT_EQ(ParentHeard, 1);
}

// Counts the text-updated events of one window before anything handles them.
class TTextEventCounter : public wxEventFilter {
public:
  explicit TTextEventCounter(wxWindow* window) : Window(window) { wxEvtHandler::AddFilter(this); }
  ~TTextEventCounter() override { wxEvtHandler::RemoveFilter(this); }
  int FilterEvent(wxEvent& event) override {
    if (event.GetEventType() == wxEVT_TEXT && event.GetEventObject() == Window) {
      ++Count;
    }
    return Event_Skip;
  }
  int Count = 0;

private:
  wxWindow* Window;
};

TEST_F(TVectorFieldTest, TypedCharactersThroughTheKeyboard) {
  Field->SetScalarCount(3);
  Field->SetScalars({1, 2, 3}, 0);
  ChangeText(*Field, "<1,2,3>", 7);
  ASSERT_EQ(ParentHeard, 1);
  ParentHeard = 0;
  ASSERT_TRUE(YieldUntil([this] { return Field->IsShownOnScreen(); }));
  wxUIActionSimulator simulator;
  ASSERT_TRUE(testing::ClickUntilFocused(*Field, wxPoint(5, 5), simulator));

  // A letter behind the 1 is refused; the caret stays where it went in.
  TTextEventCounter counter(Field);
  Field->SetInsertionPoint(2);
  simulator.Char('a');
  ASSERT_TRUE(YieldUntil([&counter] { return counter.Count >= 1; }));
  wxTheApp->Yield(false);
  EXPECT_EQ(Field->GetValue(), "<1,2,3>");
  EXPECT_EQ(Field->GetInsertionPoint(), 2);
  EXPECT_EQ(ParentHeard, 0);

  // A digit there is accepted and heard by the parent.
  simulator.Char('5');
  ASSERT_TRUE(YieldUntil([this] { return ParentHeard >= 1; }));
  wxTheApp->Yield(false);
  EXPECT_EQ(Field->GetValue(), "<15,2,3>");
  EXPECT_EQ(Field->GetScalars(), (std::vector<float>{15, 2, 3}));
  EXPECT_EQ(Field->GetInsertionPoint(), 3);
}

} // namespace
} // namespace kelvra::studio
