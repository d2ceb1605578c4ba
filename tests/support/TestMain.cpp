/*
 * Runs the tests so that an error in the log fails the running test unless a test announced it.
 * ExpectError and AllowError add fragments to one shared list, JudgeLogLine checks error lines
 * against it as they are logged, and ErrorAudit empties it when a test ends. An announcement must
 * therefore come before the code that logs.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "base/Log.h"
#include "support/ExpectedErrors.h"

namespace Velmora::Testing {
namespace {

struct Announcement {
  std::string fragment;
  bool outstanding;
};
std::vector<Announcement> announcements;

void JudgeLogLine(ELogLevel level, std::string_view text) {
  if (level != ELogLevel::Error) return;
  bool announced = false;
  for (Announcement& announcement : announcements) {
    // There is no break on a match: one line settles all announcements whose fragments it
    // contains.
    if (text.find(announcement.fragment) == std::string_view::npos) continue;
    announcement.outstanding = false;
    announced = true;
  }
  if (!announced) ADD_FAILURE() << "Unexpected error logged: " << text;
}

class ErrorAudit : public testing::EmptyTestEventListener {
  void OnTestEnd(const testing::TestInfo&) override {
    for (const Announcement& announcement : std::exchange(announcements, {})) {
      EXPECT_FALSE(announcement.outstanding) << "Error never logged: " << announcement.fragment;
    }
  }
};

}  // namespace

void ExpectError(std::string fragment) { announcements.push_back({std::move(fragment), true}); }
void AllowError(std::string fragment) { announcements.push_back({std::move(fragment), false}); }

}  // namespace Velmora::Testing

int main(int argc, char** argv) {
  using namespace Velmora;
  testing::InitGoogleMock(&argc, argv);
  // The listener list takes ownership of the audit.
  testing::UnitTest::GetInstance()->listeners().Append(new Testing::ErrorAudit);
  Log::SetPrintLevel(std::getenv("ORBITILE_VERBOSE") ? ELogLevel::Info : ELogLevel::Warning);
  const Log::Listener listener(Testing::JudgeLogLine);
  return RUN_ALL_TESTS();
}
