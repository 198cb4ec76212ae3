#pragma once
// ORV_SOURCE_DIR: the checkout's folder, where the tests find their
// fixtures (<layer>/tests/data/). Every test source is compiled with this
// header forced in (-include testsupport/sourcedir.h): the folder's path is
// compiled into one small source of the test-support library only, so the
// test sources' compile lines are the same in every checkout and a fresh
// clone in another folder takes their objects from the compiler cache.
//
// The macro is a C string at run time, not a literal: join it as
// std::string(ORV_SOURCE_DIR) + "/..." or fs::path(ORV_SOURCE_DIR) / "...".

namespace orvtest
{

// The absolute path of the checkout, without a trailing '/'.
const char* sourceDir();

}  // namespace orvtest

#define ORV_SOURCE_DIR (::orvtest::sourceDir())
