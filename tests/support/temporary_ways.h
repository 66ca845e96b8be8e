// A test run once with each way of making a replacing file's new copy: nameless
// (O_TMPFILE) and the named temporary used where the file system has no nameless files.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/replacing_file_testing.h"

namespace quilmar::testing_support {

class BothTemporaryWays : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override { replacing_file_testing::UseNamedTemporaries(GetParam()); }
  void TearDown() override { replacing_file_testing::UseNamedTemporaries(false); }
};

inline std::string TemporaryWayName(const testing::TestParamInfo<bool>& tested) {
  return tested.param ? "NamedTemporary" : "Nameless";
}

}  // namespace quilmar::testing_support
