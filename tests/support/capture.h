// Everything a call prints to standard output, for tests of exact texts.
#pragma once
#include <string>

#include <gtest/gtest.h>

template <typename F>
std::string capturedOutput(F&& call) {
  testing::internal::CaptureStdout();
  call();
  return testing::internal::GetCapturedStdout();
}
