// What the lost-display check takes for a program that ended by itself, on children that end as
// such a program might.
#include "platform/testing/lostdisplay.h"

#include <gtest/gtest-spi.h>

namespace kelvra::platform::testing {
namespace {

// Runs the shell script with its output in a log of its own, and judges its end
void JudgeTheEndOf(const std::string& script) {
  const std::string log = "lost-display-check-" + std::to_string(getpid()) + ".txt";
  const int output = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(output, 0);
  TChildProcess child("sh", {}, false, false, {"-c", script}, {{1, output}, {2, output}});
  close(output);
  ASSERT_TRUE(child.Started());
  ExpectEndsByItself(child, log);
  std::remove(log.c_str());
}

TEST(LostDisplayCheck, AnErrorExitOrSIGPIPEIsAnEndByItself) {
  for (const char* const script : {"exit 1", "kill -PIPE $$"}) {
    SCOPED_TRACE(script);
    JudgeTheEndOf(script);
  }
}

TEST(LostDisplayCheck, ExitCodeZeroAnotherSignalOrASanitizerReportFails) {
  EXPECT_NONFATAL_FAILURE(JudgeTheEndOf("exit 0"), "exit code 0");
  EXPECT_NONFATAL_FAILURE(JudgeTheEndOf("kill -SEGV $$"), "exit code -11");
  EXPECT_NONFATAL_FAILURE(JudgeTheEndOf("echo '==1==ERROR: AddressSanitizer: SEGV'; exit 1"),
                          "AddressSanitizer");
}

} // namespace
} // namespace kelvra::platform::testing
