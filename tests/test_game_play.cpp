// Whole games through the protocol. The test plays one side with legal
// moves (castling both ways, en passant and an under-promotion among them),
// keeps a shadow board with the engine's own library, checks that every move
// the engine sends is legal and that every diagram the engine prints shows
// the shadow's position, and at the end compares the engine's game record,
// read back through take-back, with the shadow's.
#include <cctype>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/fen.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"
#include "driver/game.h"
#include "driver/xboardtext.h"
#include "search/tree.h"
#include "tests/support/engine.h"
#include "tests/support/transcript.h"

namespace {

// Claims must be true: the engine plays with every draw rule switched on.
constexpr const char* kClaimRules = "*use_three_fold_rep 1\n*use_fifty_move_rule 1\n*use_insuf_draw 1\n";
constexpr int kPlyCap = 700;

struct Game {
  const char* name;
  const char* setUp;     // commands before the first move
  const char* fen;       // the shadow's start ("" for the initial position)
  Colour engine;
  std::vector<std::string> wanted;  // test moves to play as soon as they are legal
  uint32_t seed;
};

struct Shadow {
  std::vector<Move> moves;
  std::vector<bool> byTest;
  std::vector<std::string> positions;  // what makes a position the same, per ply
  std::vector<int> quietPlies;         // plies since the last pawn move or capture
};

std::string signature() {
  std::string s;
  for (int rank = 1; rank <= 8; ++rank)
    for (int file = 1; file <= 8; ++file) s += static_cast<char>(pos.board[makeSquare(file, rank)]);
  s += static_cast<char>(pos.sideToMove);
  s += static_cast<char>(pos.castleRights[pos.gamePly]);
  s += std::to_string(pos.epSquare[pos.gamePly]);
  return s;
}

void play(Shadow& shadow, const Move& m, bool byTest) {
  const bool irreversible = (pos.board[m.from] & pawnBit) || m.captured != 0;
  makeMove(m);
  shadow.moves.push_back(m);
  shadow.byTest.push_back(byTest);
  shadow.positions.push_back(signature());
  shadow.quietPlies.push_back(irreversible ? 0 : shadow.quietPlies.back() + 1);
}

std::string squareText(Square s) {
  return {static_cast<char>('a' + fileOf(s) - 1), static_cast<char>('0' + rankOf(s))};
}

char promotionLetter(PieceCode promotion) {
  if (promotion & knightBit) return 'n';
  if (promotion & bishopBit) return 'b';
  if (promotion & rookBit) return 'r';
  return 'q';
}

std::string coordinateText(const Move& m) {
  std::string text = squareText(m.from) + squareText(m.to);
  if (m.flags & flagPromotion) text += promotionLetter(m.promotion);
  return text;
}

char kindLetter(PieceCode piece) {
  if (piece & knightBit) return 'N';
  if (piece & bishopBit) return 'B';
  if (piece & rookBit) return 'R';
  if (piece & queenBit) return 'Q';
  if (piece & kingBit) return 'K';
  return ' ';
}

std::string trim(const std::string& text) {
  size_t a = text.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  return text.substr(a, text.find_last_not_of(' ') - a + 1);
}

// The legal move the engine's text names in the shadow position; the
// failure says why there is none.
testing::AssertionResult engineMove(const std::string& text, Move& found) {
  const std::vector<Move> moves = legalMoves();
  const std::string t = trim(text);
  if (t == "O-O" || t == "O-O-O") {
    const uint8_t flag = t.size() == 3 ? flagCastleShort : flagCastleLong;
    for (const Move& m : moves) {
      if (m.flags & flag) {
        found = m;
        return testing::AssertionSuccess();
      }
    }
    return testing::AssertionFailure() << "castling '" << text << "' is not legal";
  }
  static const std::regex form("([NBRQK]?)([a-h][1-8])([-x])([a-h][1-8])([QRBN]?)");
  std::smatch p;
  if (!std::regex_match(t, p, form)) return testing::AssertionFailure() << "unreadable move '" << text << "'";
  for (const Move& m : moves) {
    if (squareText(m.from) != p[2].str() || squareText(m.to) != p[4].str()) continue;
    const std::string promotion = (m.flags & flagPromotion) ? std::string(1, toupper(promotionLetter(m.promotion))) : "";
    if (promotion != p[5].str()) continue;
    const char letter = kindLetter(pos.board[m.from]);
    if ((letter == ' ' ? std::string() : std::string(1, letter)) != p[1].str())
      return testing::AssertionFailure() << "'" << text << "' names the wrong piece";
    if ((m.captured != 0) != (p[3].str() == "x"))
      return testing::AssertionFailure() << "'" << text << "' has the wrong capture sign";
    found = m;
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "'" << text << "' is not a legal move";
}

// The diagram without the key and the positional sums, which the two
// processes compute from different keys and at different moments.
std::string comparable(const std::string& diagram) {
  static const std::regex numbers("([0-9]+)[+-][0-9]+ ([0-9]+)[+-][0-9]+\t\\([0-9a-f]+,[0-9a-f]+\\)");
  return std::regex_replace(diagram, numbers, "$1 $2");
}

std::string shadowDiagram() {
  testing::internal::CaptureStdout();
  displayBoard();
  return testing::internal::GetCapturedStdout();
}

// True draw claims, judged from the shadow's own history.
bool claimIsTrue(const std::string& claim, const Shadow& shadow) {
  if (claim.find("fifty move rule") != std::string::npos) return shadow.quietPlies.back() >= 100;
  if (claim.find("three-fold repetition") != std::string::npos) {
    const int quiet = shadow.quietPlies.back();
    const std::string& now = shadow.positions.back();
    int seen = 0;
    for (int back = 0; back <= quiet && back < static_cast<int>(shadow.positions.size()); back += 2)
      if (shadow.positions[shadow.positions.size() - 1 - back] == now) ++seen;
    return seen >= 3;
  }
  if (claim.find("insufficient material") != std::string::npos) {
    int minors = 0;
    for (int s = 33; s <= 152; ++s) {
      const PieceCode p = pos.board[s];
      if (p == 0 || (p & offBoard) || (p & kingBit)) continue;
      if (p & (pawnBit | rookBit | queenBit)) return false;
      ++minors;
    }
    return minors <= 1;
  }
  return false;
}

Move chooseMove(std::vector<std::string>& wanted, std::mt19937& random, bool keepRights) {
  const std::vector<Move> moves = legalMoves();
  for (size_t w = 0; w < wanted.size(); ++w) {
    for (const Move& m : moves) {
      if (coordinateText(m) == wanted[w]) {
        wanted.erase(wanted.begin() + static_cast<long>(w));
        return m;
      }
    }
  }
  std::vector<Move> candidates;
  for (const Move& m : moves) {
    if (!keepRights || !(pos.board[m.from] & (kingBit | rookBit))) candidates.push_back(m);
  }
  if (candidates.empty()) candidates = moves;
  return candidates[random() % candidates.size()];
}

void playGame(const Game& game) {
  SCOPED_TRACE(game.name);
  setUpBoard();
  if (game.fen[0] != '\0') {
    ASSERT_TRUE(loadFen(game.fen));
  }
  Shadow shadow;
  shadow.positions.push_back(signature());
  shadow.quietPlies.push_back(0);
  std::vector<std::string> wanted = game.wanted;
  std::mt19937 random(game.seed);

  EngineOptions options;
  options.withSettings = true;
  options.settings = kClaimRules;
  options.timeoutMs = 60000;
  EngineSession session;
  ASSERT_TRUE(startEngine(session, options));
  sendText(session, game.setUp);

  std::string ending;
  for (int ply = 0; ply < kPlyCap && ending.empty(); ++ply) {
    if (legalMoves().empty()) {
      // Mate or stalemate: the engine reports a stalemate it meets, and
      // otherwise waits; the ping shows it is still answering.
      sendText(session, "ping 1\n");
      ASSERT_TRUE(waitFor(session, "pong 1\n")) << session.output;
      ending = "no legal move";
      break;
    }
    if (pos.sideToMove != game.engine) {
      const Move m = chooseMove(wanted, random, !wanted.empty());
      sendText(session, coordinateText(m) + "\n");
      play(shadow, m, true);
      continue;
    }
    const int seen = waitForAny(session, {"\nmove ", "game is a draw\n", "resign\n"});
    ASSERT_GE(seen, 0) << "no answer from the engine" << unconsumed(session);
    if (seen == 1) {
      const size_t claimAt = session.output.rfind("1/2-1/2 {", session.consumed);
      ASSERT_NE(claimAt, std::string::npos);
      const std::string claim = session.output.substr(claimAt, session.consumed - claimAt);
      EXPECT_TRUE(claimIsTrue(claim, shadow)) << "false claim: " << claim;
      ending = claim;
      break;
    }
    ASSERT_EQ(seen, 0) << "the engine resigned, which is switched off";
    const size_t start = session.consumed;
    ASSERT_TRUE(waitFor(session, "# move count = ")) << unconsumed(session);
    const std::string block = session.output.substr(start, session.consumed - start - 15);
    const std::string text = block.substr(0, block.find('\n'));
    const std::string diagram = block.substr(block.find('\n') + 1);
    ASSERT_TRUE(waitFor(session, "\nbest move score = "));
    ASSERT_TRUE(waitFor(session, "\n"));
    const std::string score = session.output.substr(session.output.rfind("= ", session.consumed) + 2);
    EXPECT_EQ(comparable(diagram), comparable(shadowDiagram())) << "before the engine's move " << text;
    Move m{};
    ASSERT_TRUE(engineMove(text, m)) << "ply " << shadow.moves.size();
    if (score.substr(0, 6) == "+99.99") {
      const std::string mate = game.engine == White ? "1-0 {White mates}\n" : "0-1 {Black mates}\n";
      ASSERT_TRUE(waitFor(session, mate)) << unconsumed(session);
      play(shadow, m, false);
      EXPECT_TRUE(legalMoves().empty()) << "the announced mate is a mate";
      ending = mate;
      break;
    }
    play(shadow, m, false);
  }
  ASSERT_FALSE(ending.empty()) << "no end within " << kPlyCap << " plies";
  testing::Test::RecordProperty("ending", std::to_string(shadow.moves.size()) + " plies, " + ending);

  if (ending.find("1/2-1/2 {Draw") == std::string::npos) {
    // The engine's record, read back through take-back, is the shadow's game.
    sendText(session, "undo 5000\nping 2\n");
    const size_t start = session.consumed;
    ASSERT_TRUE(waitFor(session, "pong 2\n")) << unconsumed(session);
    const std::string undone = session.output.substr(start, session.consumed - start);
    static const std::regex line("Undoing move [0-9]+\\.(\\.\\.)?([^\n]*)\n");
    std::vector<std::string> texts;
    for (auto it = std::sregex_iterator(undone.begin(), undone.end(), line); it != std::sregex_iterator(); ++it)
      texts.push_back((*it)[2]);
    // The mating move is on the engine's board too: the take-back starts with it.
    const size_t recorded = shadow.moves.size();
    ASSERT_EQ(texts.size(), recorded) << undone;
    static const std::regex squares("([a-h][1-8])[-x]([a-h][1-8])");
    for (size_t i = 0; i < texts.size(); ++i) {
      const Move& m = shadow.moves[recorded - 1 - i];
      const std::string t = trim(texts[i]);
      std::smatch p;
      if (t == "O-O" || t == "0-0") {
        EXPECT_TRUE(m.flags & flagCastleShort) << "ply " << recorded - i << ": " << t;
      } else if (t == "O-O-O" || t == "0-0-0") {
        EXPECT_TRUE(m.flags & flagCastleLong) << "ply " << recorded - i << ": " << t;
      } else if (std::regex_search(t, p, squares)) {
        EXPECT_EQ(p[1].str() + p[2].str(), squareText(m.from) + squareText(m.to)) << "ply " << recorded - i;
      } else {
        ADD_FAILURE() << "unreadable record text '" << t << "'";
      }
    }
  }
  TranscriptResult r = finishEngine(session);
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_FALSE(r.timedOut);
  EXPECT_NE(r.output.find(kAllocationReport), std::string::npos) << "every list released";
  // xboard reads each line that begins "move " as a move: all of them are.
  for (size_t at = r.output.find("\nmove "); at != std::string::npos; at = r.output.find("\nmove ", at + 1)) {
    const std::string text = r.output.substr(at + 6, r.output.find('\n', at + 1) - at - 6);
    EXPECT_TRUE(std::regex_match(trim(text), std::regex("O-O(-O)?|[NBRQK]?[a-h][1-8][-x][a-h][1-8][QRBN]?")))
        << "'" << text << "'";
  }

  bool enPassant = false, underPromotion = false, shortCastle = false, longCastle = false;
  for (size_t i = 0; i < shadow.moves.size(); ++i) {
    if (!shadow.byTest[i]) continue;
    const Move& m = shadow.moves[i];
    enPassant |= (m.flags & flagEnPassant) != 0;
    underPromotion |= (m.flags & flagPromotion) && !(m.promotion & queenBit);
    shortCastle |= (m.flags & flagCastleShort) != 0;
    longCastle |= (m.flags & flagCastleLong) != 0;
  }
  const std::string name = game.name;
  if (name == "edited") {
    EXPECT_TRUE(enPassant);
    EXPECT_TRUE(underPromotion);
  } else if (name == "white castles long") {
    EXPECT_TRUE(longCastle);
  } else {
    EXPECT_TRUE(shortCastle);
  }
}

TEST(GamePlay, EditedPositionWithEnPassantAndUnderPromotion) {
  // Black (the engine) is in check from b3 and can only block with d7-d5;
  // White takes en passant with a discovered check, Black must block with
  // the bishop, and White promotes to a knight.
  playGame({"edited",
            "xboard\nprotover 2\nnew\nforce\na2a3\nedit\n#\nKg1\nBb3\nNg6\nPe5\nPa7\nc\nKg8\nBc8\nPd7\nPg7\nPh7\n.\n"
            "sd 2\ngo\n",
            "2b3k1/P2p2pp/6N1/4P3/8/1B6/8/6K1 b - - 0 1", Black, {"e5d6", "a7a8n"}, 7});
}

TEST(GamePlay, WhiteCastlesLongAgainstTheEngine) {
  playGame({"white castles long", "xboard\nprotover 2\nnew\nsd 2\n", "", Black,
            {"e1c1", "d2d4", "c1f4", "b1c3", "d1d2"}, 11});
}

TEST(GamePlay, BlackCastlesShortAgainstTheEngine) {
  playGame({"black castles short", "xboard\nprotover 2\nnew\nsd 2\ngo\n", "", White,
            {"e8g8", "g8f6", "g7g6", "f8g7"}, 23});
}

// A reported line stops before its first move that is illegal where it
// stands (a record left from another line), and the position is kept.
TEST(GamePlay, AReportedLineStopsBeforeAnIllegalMove) {
  struct Case {
    const char* fen;
    std::vector<std::string> line;  // moves legal in turn, then the stale one
    const char* stale;              // legal after staleAt moves of the line, nullptr for none
    size_t staleAt;
    int limit;
    int expected;
  };
  const char* start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
  const char* rook = "4r1k1/8/8/2B5/2P5/8/8/2K5 w - - 0 1";
  const Case kCases[] = {
      {start, {"e2e4", "e7e5", "g1f3"}, nullptr, 0, 10, 3},
      {start, {"e2e4", "e7e5"}, "e2e4", 0, 10, 2},  // the pawn has left e2
      {start, {"e2e4", "e7e5", "g1f3"}, nullptr, 0, 2, 2},
      // The rook on e8 takes on e3; its move from e8 after that is stale.
      {rook, {"c5e3", "e8e3", "c4c5"}, "e8f8", 1, 10, 3},
      {rook, {"c5e3"}, "e8f8", 1, 10, 2},
  };
  for (const Case& c : kCases) {
    ASSERT_TRUE(setUpFen(c.fen)) << c.fen;
    Move stale{};
    std::vector<Move> moves;
    for (size_t i = 0; i <= c.line.size(); ++i) {
      if (c.stale != nullptr && i == c.staleAt) {
        ASSERT_TRUE(findCoordinateMove(c.stale, stale)) << c.stale;
      }
      if (i == c.line.size()) break;
      Move m{};
      ASSERT_TRUE(findCoordinateMove(c.line[i].c_str(), m)) << c.line[i];
      moves.push_back(m);
      makeMove(m);
    }
    for (size_t i = 0; i < moves.size(); ++i) unmakeMove();
    if (c.stale != nullptr) moves.push_back(stale);
    PathMove* line = nullptr;
    for (auto it = moves.rbegin(); it != moves.rend(); ++it) {
      PathMove* p = newPathMove();
      p->move = *it;
      p->next = line;
      line = p;
    }
    const uint64_t key = pos.hashKey[pos.gamePly];
    const uint16_t ply = pos.gamePly;
    const uint32_t calls = lists.generateCalls;
    EXPECT_EQ(legalLineLength(line, c.limit), c.expected) << c.fen << " " << moves.size() << " moves";
    EXPECT_EQ(pos.gamePly, ply);
    EXPECT_EQ(pos.hashKey[pos.gamePly], key);
    EXPECT_EQ(lists.generateCalls, calls);
    EXPECT_EQ(lists.allocatedMoveLists, 0);
    freeLine(line);
  }
}

}  // namespace
