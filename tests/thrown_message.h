#pragma once
// The message of the exception of type E that Call throws, or a text saying
// that none (or another kind) was thrown, so a test checks which error it got
// and not just that some error happened.
#include <exception>
#include <string>

#include <gtest/gtest.h>

namespace lumivox::test {

template <class E, class F>
std::string ThrownMessage(F&& Call) {
  try {
    Call();
  } catch (const E& Error) {
    return Error.what();
  } catch (const std::exception& Other) {
    return std::string("<other exception: ") + Other.what() + ">";
  }
  return "<nothing thrown>";
}

inline ::testing::AssertionResult MessageHas(const std::string& Message, const std::string& Part) {
  if (Message.find(Part) != std::string::npos) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "message \"" << Message << "\" lacks \"" << Part << "\"";
}

}  // namespace lumivox::test
