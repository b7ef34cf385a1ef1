// The layers of the source, bottom up, and the includes they allow:
//
//   driver/    command loop, new game, time control, adjudication, main
//   search/    think, node, quiesce, tree, ordering, transtable, reports, clock watch
//   eval/      the static score, the material census, the tables' phase
//   board/     position, score and key tables (and the keys' generator), move
//              tables, attacks, generation, make/unmake, move text, move input,
//              edit, take-back, FEN
//   core/      types, the shared game flags, the fatal failure
//   config/ and platform/: the settings and the console, clock and input,
//   usable from every layer
//
// A file never includes a header of a layer above its own, and no modules
// (a header with its source file) include each other, directly or round a
// circle. Below the driver nothing writes text or reads which protocol runs:
// the layers hand results up and the front ends word them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

struct LayerRule {
  const char* folder;
  std::vector<std::string> mayNotInclude;
};

const LayerRule kRules[] = {
    {"core", {"board", "eval", "search", "driver", "config", "platform"}},
    {"config", {"board", "eval", "search", "driver", "platform"}},
    {"platform", {"core", "board", "eval", "search", "driver", "config"}},
    {"board", {"eval", "search", "driver"}},
    {"eval", {"search", "driver"}},
    {"search", {"driver"}},
    {"driver", {}},
};

struct Include {
  std::string header;  // as written: "board/position.h"
  int line;
};

struct SourceFile {
  std::string path;  // relative to the source directory: "board/position.cpp"
  std::vector<Include> includes;
  std::vector<std::string> lines = {};  // the text, for the quiet check
};

std::string folderOf(const std::string& path) { return path.substr(0, path.find('/')); }

// "board/position.cpp" and "board/position.h" are the module "board/position".
std::string moduleOf(const std::string& path) { return path.substr(0, path.rfind('.')); }

std::vector<Include> readIncludes(const std::filesystem::path& file) {
  std::vector<Include> includes;
  std::ifstream in(file);
  std::string text;
  for (int line = 1; std::getline(in, text); ++line) {
    const size_t start = text.find_first_not_of(" \t");
    const std::string directive = "#include \"";
    if (start == std::string::npos || text.compare(start, directive.size(), directive) != 0) continue;
    const size_t open = start + directive.size();
    const size_t close = text.find('"', open);
    if (close != std::string::npos) includes.push_back({text.substr(open, close - open), line});
  }
  return includes;
}

std::vector<std::string> readLines(const std::filesystem::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string text; std::getline(in, text);) lines.push_back(text);
  return lines;
}

std::vector<SourceFile> readSources() {
  std::vector<SourceFile> files;
  const std::filesystem::path root = MORVANE_SOURCE_DIR;
  for (const LayerRule& rule : kRules) {
    std::set<std::string> names;  // sorted, so that reports come in a fixed order
    for (const auto& entry : std::filesystem::directory_iterator(root / rule.folder)) {
      const std::string ext = entry.path().extension().string();
      if (ext == ".h" || ext == ".cpp") names.insert(entry.path().filename().string());
    }
    for (const std::string& name : names) {
      const std::string path = std::string(rule.folder) + "/" + name;
      files.push_back({path, readIncludes(root / path), readLines(root / path)});
    }
  }
  return files;
}

// Every include of a header from a folder the including file's folder may not use.
std::vector<std::string> upwardIncludes(const std::vector<SourceFile>& files) {
  std::vector<std::string> found;
  for (const SourceFile& file : files) {
    for (const LayerRule& rule : kRules) {
      if (folderOf(file.path) != rule.folder) continue;
      for (const Include& include : file.includes)
        for (const std::string& banned : rule.mayNotInclude)
          if (folderOf(include.header) == banned)
            found.push_back(file.path + ":" + std::to_string(include.line) + " includes " + include.header);
    }
  }
  return found;
}

// Each circle of modules, written "a -> b -> a", found by a depth-first walk
// (each back edge closes one).
std::vector<std::string> includeCircles(const std::vector<SourceFile>& files) {
  std::map<std::string, std::set<std::string>> uses;  // module -> the modules whose headers it includes
  for (const SourceFile& file : files) uses[moduleOf(file.path)];
  for (const SourceFile& file : files) {
    const std::string from = moduleOf(file.path);
    for (const Include& include : file.includes) {
      const std::string to = moduleOf(include.header);
      if (to != from && uses.count(to)) uses[from].insert(to);
    }
  }
  std::vector<std::string> circles;
  std::map<std::string, int> state;  // 0 unseen, 1 on the walk, 2 done
  std::vector<std::string> walk;
  auto visit = [&](auto&& self, const std::string& module) -> void {
    state[module] = 1;
    walk.push_back(module);
    for (const std::string& next : uses[module]) {
      if (state[next] == 1) {
        std::string circle;
        for (auto it = std::find(walk.begin(), walk.end(), next); it != walk.end(); ++it) circle += *it + " -> ";
        circles.push_back(circle + next);
      } else if (state[next] == 0) {
        self(self, next);
      }
    }
    walk.pop_back();
    state[module] = 2;
  };
  for (const auto& [module, targets] : uses)
    if (state[module] == 0) visit(visit, module);
  return circles;
}

// The layers that write no text and read no protocol flag.
const char* const kQuietFolders[] = {"board", "eval", "search"};

// Each line of a quiet layer that calls an output function or reads
// game.uciMode or game.xboardMode, comments left out. The one write allowed
// is the integrity check's report on standard error, just before it aborts.
std::vector<std::string> quietLayerBreaches(const std::vector<SourceFile>& files) {
  static const std::regex write(
      "\\b(printf|fprintf|vprintf|vfprintf|puts|fputs|putchar|putc|fputc|fwrite|perror|cout|cerr|clog)\\b");
  static const std::regex protocolFlag("\\b(uciMode|xboardMode)\\b");
  static const std::regex integrityReport("^\\s*fprintf\\(stderr, \"position unsound");
  std::vector<std::string> found;
  for (const SourceFile& file : files) {
    const std::string folder = folderOf(file.path);
    if (std::none_of(std::begin(kQuietFolders), std::end(kQuietFolders), [&](const char* f) { return folder == f; }))
      continue;
    for (size_t i = 0; i < file.lines.size(); ++i) {
      const std::string code = file.lines[i].substr(0, file.lines[i].find("//"));
      std::smatch match;
      const std::string where = file.path + ":" + std::to_string(i + 1);
      if (std::regex_search(code, match, write) &&
          !(file.path == "board/integrity.cpp" && std::regex_search(code, integrityReport)))
        found.push_back(where + " writes with " + match.str());
      if (std::regex_search(code, match, protocolFlag)) found.push_back(where + " reads " + match.str());
    }
  }
  return found;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "  " + line + "\n";
  return text;
}

TEST(Layers, TheCheckFindsUpwardIncludesAndCircles) {
  const std::vector<SourceFile> files = {
      {"board/position.cpp", {{"board/position.h", 1}, {"eval/pst.h", 3}}},
      {"core/types.h", {{"board/position.h", 2}}},
      {"search/node.cpp", {{"search/node.h", 1}, {"search/quiesce.h", 4}, {"driver/state.h", 5}}},
      {"search/quiesce.h", {{"search/tree.h", 3}}},
      {"search/quiesce.cpp", {{"search/quiesce.h", 1}, {"search/node.h", 2}}},
      {"search/tree.h", {}},
      {"config/settings.cpp", {{"core/types.h", 2}}},  // allowed
      {"driver/main.cpp", {{"search/node.h", 6}}},      // allowed
      {"board/moveinput.cpp", {{"board/movegen.h", 3}, {"driver/state.h", 9}}},
  };
  EXPECT_EQ(upwardIncludes(files), (std::vector<std::string>{"board/position.cpp:3 includes eval/pst.h",
                                                             "core/types.h:2 includes board/position.h",
                                                             "search/node.cpp:5 includes driver/state.h",
                                                             "board/moveinput.cpp:9 includes driver/state.h"}));
  EXPECT_EQ(includeCircles(files), std::vector<std::string>{"search/node -> search/quiesce -> search/node"});
}

TEST(Layers, NoFileIncludesAHigherLayerAndNoModulesIncludeEachOther) {
  const std::vector<SourceFile> files = readSources();
  for (const LayerRule& rule : kRules)
    EXPECT_TRUE(std::any_of(files.begin(), files.end(),
                            [&](const SourceFile& f) { return folderOf(f.path) == rule.folder; }))
        << "no source files found in " << rule.folder << "/";
  const std::vector<std::string> upward = upwardIncludes(files);
  EXPECT_TRUE(upward.empty()) << upward.size() << " includes of a higher layer:\n" << joined(upward);
  const std::vector<std::string> circles = includeCircles(files);
  EXPECT_TRUE(circles.empty()) << circles.size() << " include circles:\n" << joined(circles);
  std::set<std::string> modules;
  for (const SourceFile& f : files) modules.insert(moduleOf(f.path));
  printf("%zu files in %zu modules: %zu includes of a higher layer, %zu include circles\n", files.size(),
         modules.size(), upward.size(), circles.size());
}

TEST(Layers, TheQuietCheckFindsWritesAndProtocolReads) {
  const std::vector<SourceFile> files = {
      {"board/takeback.cpp", {}, {"  printf(\"Undoing move %d.\", n);", "  snprintf(text, sizeof text, \"%d\", n);"}},
      {"board/integrity.cpp", {}, {"  fprintf(stderr, \"position unsound after %s\", after);",
                                   "  fprintf(stdout, \"position unsound\");"}},
      {"eval/pst.cpp", {}, {"  if (!game.uciMode) fputs(\"\\n\", stdout);", "  // printf was here"}},
      {"search/node.cpp", {}, {"  std::cout << value;", "  const bool gui = game.xboardMode;"}},
      {"driver/xboard.cpp", {}, {"  printf(\"move %s\\n\", text);", "  if (game.xboardMode) return;"}},  // allowed
  };
  EXPECT_EQ(quietLayerBreaches(files), (std::vector<std::string>{"board/takeback.cpp:1 writes with printf",
                                                                 "board/integrity.cpp:2 writes with fprintf",
                                                                 "eval/pst.cpp:1 writes with fputs",
                                                                 "eval/pst.cpp:1 reads uciMode",
                                                                 "search/node.cpp:1 writes with cout",
                                                                 "search/node.cpp:2 reads xboardMode"}));
}

TEST(Layers, BoardEvalAndSearchWriteNoTextAndReadNoProtocolFlag) {
  const std::vector<std::string> breaches = quietLayerBreaches(readSources());
  EXPECT_TRUE(breaches.empty()) << breaches.size() << " writes or protocol reads below the driver:\n"
                                << joined(breaches);
}

}  // namespace
