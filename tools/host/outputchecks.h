#pragma once
// The checks the command-line tools make before they write a file the user
// named: an output must be none of the files the tool reads (whatever path,
// symbolic or hard link names it), two outputs must not be one file, and a
// write-protected file is not replaced. orvelune-host and orvelune-content
// refuse such an output with the same words.

#include <sys/stat.h>

#include <string>
#include <vector>

// What is said after the output's name when it is one of the inputs.
inline constexpr const char* kInputAsOutputWords = "is also an input file: choose another output";

// True when a and b (absolute) name one file: one existing file, reached by
// the same path, another path, a symbolic or a hard link; or, for a file
// not made yet, the same place once the links of its folders are followed.
bool isSameFile(const std::string& a, const std::string& b);

// True when path is the same file as one of files; empty names are skipped.
bool isSameFileAsAny(const std::string& path, const std::vector<std::string>& files);

// True when the existing file that info describes (as stat or fstat give
// it, so standard output redirected by the shell too) is one of files;
// empty names are skipped.
bool isFileAmong(const struct stat& info, const std::vector<std::string>& files);

// The regular files below folder, links to files and folders followed, from
// the first limit entries of the walk; none when folder is no folder.
std::vector<std::string> filesBelow(const std::string& folder, size_t limit = 4096);

// Why the existing file at path (absolute, its links followed) may not be
// replaced: the system's words for "permission denied" when the user may not
// write it or it has no write permission at all (which holds for the
// superuser too, as rm asks before removing such a file); "" otherwise, and
// for a path where nothing is yet.
std::string writeProtectionProblem(const std::string& path);

// What keeps output from being written: kInputAsOutputWords when it is one
// of inputs, else its write protection (as writeProtectionProblem); "" when
// nothing does.
std::string outputProblem(const std::string& output, const std::vector<std::string>& inputs);
