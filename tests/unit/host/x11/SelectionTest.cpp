// The clipboard's conversation with other clients, without a server: what
// we answer while we own the clipboard (targets, UTF-8, Latin-1, pieces for
// large text) and how we read another owner's text.
#include "Selection.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace dlr::host::x11 {
namespace {

// Plays both sides of a clipboard transfer by plain calls in place of server events.
// SelectionServer is given text by own() and answers request() with a property to write and the
// property to name in the notification; text larger than its piece size opens a transfer that
// propertyDeleted() moves along. SelectionReader is a state machine: start(), then notified(),
// then propertyRead() for each value that arrives, and the returned Next says what the caller has
// to do. The atoms are distinct numbers, so one mistaken for another shows up in a comparison.
const SelectionAtoms kAtoms{.targets = 10,
                            .multiple = 11,
                            .timestamp = 12,
                            .utf8String = 13,
                            .string = 31,
                            .text = 14,
                            .incr = 15,
                            .atom = 4,
                            .integer = 19};
constexpr std::uint32_t kRequestor = 0x600001;
constexpr Atom kProperty = 77;
// Requests at 2000 come after this moment and are answered; one at 999 comes just before it and is
// refused.
constexpr std::uint32_t kOwnedAt = 1000;

std::string bytes(const PropertyWrite& w) { return std::string(w.data.begin(), w.data.end()); }

// Reads format 32 data as the tests compare it, in the machine's own byte order. The copy by
// memcpy avoids any demand on the alignment of the byte buffer; a remainder of fewer than four
// bytes is dropped.
std::vector<std::uint32_t> values(const PropertyWrite& w) {
  std::vector<std::uint32_t> v(w.data.size() / 4);
  std::memcpy(v.data(), w.data.data(), v.size() * 4);
  return v;
}

TEST(SelectionServer, AnswersTargetsTextAndTimestamp) {
  SelectionServer server(kAtoms, 1024);
  server.own("caf\xC3\xA9 \xE2\x9C\x93", kOwnedAt);

  auto targets = server.request(kRequestor, kAtoms.targets, kProperty, 2000);
  ASSERT_TRUE(targets.write);
  EXPECT_EQ(targets.notifyProperty, kProperty);
  EXPECT_EQ(targets.write->type, kAtoms.atom);
  EXPECT_EQ(targets.write->format, 32);
  // The comparison includes the order: targets, timestamp, UTF-8, STRING, TEXT. MULTIPLE is left
  // out of the list, in step with the refusal of that target below.
  EXPECT_EQ(values(*targets.write), (std::vector<std::uint32_t>{10, 12, 13, 31, 14}));

  auto utf8 = server.request(kRequestor, kAtoms.utf8String, kProperty, 2000);
  ASSERT_TRUE(utf8.write);
  EXPECT_EQ(utf8.write->window, kRequestor);
  EXPECT_EQ(utf8.write->type, kAtoms.utf8String);
  EXPECT_EQ(bytes(*utf8.write), "caf\xC3\xA9 \xE2\x9C\x93");

  // STRING is Latin-1: what it lacks becomes '?'.
  auto latin1 = server.request(kRequestor, kAtoms.string, kProperty, 2000);
  ASSERT_TRUE(latin1.write);
  EXPECT_EQ(latin1.write->type, kAtoms.string);
  EXPECT_EQ(bytes(*latin1.write), "caf\xE9 ?");

  auto time = server.request(kRequestor, kAtoms.timestamp, kProperty, 2000);
  ASSERT_TRUE(time.write);
  EXPECT_EQ(values(*time.write), std::vector<std::uint32_t>{kOwnedAt});
  // The text fits in one piece of 1024 bytes, so there are no later deletions of the property to
  // wait for.
  EXPECT_FALSE(utf8.watchRequestor);
}

struct RefusedCase {
  const char* name;
  bool owned;
  Atom target;
  std::uint32_t time;
};
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }
class SelectionRefusal : public ::testing::TestWithParam<RefusedCase> {};

// A refusal is still an answer: nothing is written, and the notification names no property, which
// is how the requestor learns that it gets nothing.
TEST_P(SelectionRefusal, RefusesWithoutWriting) {
  const RefusedCase& c = GetParam();
  SelectionServer server(kAtoms, 1024);
  if (c.owned) server.own("text", kOwnedAt);
  auto answer = server.request(kRequestor, c.target, kProperty, c.time);
  EXPECT_FALSE(answer.write);
  EXPECT_EQ(answer.notifyProperty, kNone);
}

// Each row has one reason to be refused. The number 999 serves twice: as a target outside kAtoms,
// and as a time one tick before kOwnedAt.
INSTANTIATE_TEST_SUITE_P(Requests, SelectionRefusal,
                         ::testing::Values(RefusedCase{"NotOwned", false, kAtoms.utf8String, 2000},
                                           RefusedCase{"UnknownTarget", true, 999, 2000},
                                           RefusedCase{"Multiple", true, kAtoms.multiple, 2000},
                                           RefusedCase{"FromBeforeWeOwnedIt", true, kAtoms.utf8String, 999}));

TEST(SelectionServer, OldClientsPropertyIsTheTarget) {
  SelectionServer server(kAtoms, 1024);
  server.own("x", kOwnedAt);
  // With no property named, the target atom doubles as the property, both for the write and in the
  // notification. Time 0 is X's CurrentTime, so it must not be taken for a moment before kOwnedAt.
  auto answer = server.request(kRequestor, kAtoms.utf8String, kNone, 0);
  ASSERT_TRUE(answer.write);
  EXPECT_EQ(answer.write->property, kAtoms.utf8String);
  EXPECT_EQ(answer.notifyProperty, kAtoms.utf8String);
}

TEST(SelectionServer, LostOwnershipAnswersNoMore) {
  SelectionServer server(kAtoms, 1024);
  server.own("x", kOwnedAt);
  server.lose();
  EXPECT_FALSE(server.owns());
  EXPECT_FALSE(server.request(kRequestor, kAtoms.utf8String, kProperty, 2000).write);
}

// Text larger than a piece: the size first (INCR), then one piece per
// deletion of the property, then an empty piece that ends it.
TEST(SelectionServer, LargeTextGoesInPieces) {
  // Ten bytes in pieces of at most four make 4, 4 and 2, and then the empty piece that marks the
  // end.
  SelectionServer server(kAtoms, 4);
  server.own("0123456789", kOwnedAt);
  auto answer = server.request(kRequestor, kAtoms.utf8String, kProperty, 2000);
  ASSERT_TRUE(answer.write);
  // The requestor's deletions of the property drive the transfer, so the caller has to watch that
  // window to hear of them.
  EXPECT_TRUE(answer.watchRequestor);
  EXPECT_EQ(answer.write->type, kAtoms.incr);
  EXPECT_EQ(values(*answer.write), std::vector<std::uint32_t>{10});
  EXPECT_EQ(server.transfers(), 1u);
  // A transfer is found by window and property together; a deletion of some other property on the
  // same window must not use up a piece.
  EXPECT_FALSE(server.propertyDeleted(kRequestor, kProperty + 1)) << "another property is no piece";
  server.lose();  // a transfer under way still finishes
  std::string got;
  std::vector<std::size_t> sizes;
  // The empty last piece still counts as a piece here, so it is recorded with size 0; the call
  // after it returns nothing and ends the loop.
  while (auto piece = server.propertyDeleted(kRequestor, kProperty)) {
    EXPECT_EQ(piece->type, kAtoms.utf8String);
    sizes.push_back(piece->data.size());
    got += bytes(*piece);
  }
  EXPECT_EQ(got, "0123456789");
  EXPECT_EQ(sizes, (std::vector<std::size_t>{4, 4, 2, 0}));
  EXPECT_EQ(server.transfers(), 0u);
}

TEST(SelectionServer, RequestorGoneEndsItsTransfer) {
  SelectionServer server(kAtoms, 4);
  server.own("0123456789", kOwnedAt);
  server.request(kRequestor, kAtoms.utf8String, kProperty, 2000);
  // A window that is gone will delete no more properties, so without this call its transfer would
  // stay counted with nothing to finish it.
  server.forgetWindow(kRequestor);
  EXPECT_EQ(server.transfers(), 0u);
  EXPECT_FALSE(server.propertyDeleted(kRequestor, kProperty));
}

using Next = SelectionReader::Next;

// The shortest path through the reader: ask for UTF-8, hear that the property is there, read it,
// done.
TEST(SelectionReader, ReadsUtf8InOnePiece) {
  SelectionReader reader(kAtoms);
  ASSERT_EQ(reader.start(), Next::Ask);
  EXPECT_EQ(reader.target(), kAtoms.utf8String);
  ASSERT_EQ(reader.notified(kProperty), Next::ReadProperty);
  ASSERT_EQ(reader.propertyRead(kAtoms.utf8String, 8, "\xE2\x9C\x93 ok"), Next::Done);
  EXPECT_EQ(reader.result(), "\xE2\x9C\x93 ok");
}

TEST(SelectionReader, FallsBackToLatin1WhereTheOwnerHasNoUtf8) {
  SelectionReader reader(kAtoms);
  reader.start();
  // A notification without a property is the owner's refusal. The first one moves the reader from
  // UTF-8 to STRING and asks again.
  ASSERT_EQ(reader.notified(kNone), Next::Ask);
  EXPECT_EQ(reader.target(), kAtoms.string);
  ASSERT_EQ(reader.notified(kProperty), Next::ReadProperty);
  ASSERT_EQ(reader.propertyRead(kAtoms.string, 8, "caf\xE9"), Next::Done);
  EXPECT_EQ(reader.result(), "caf\xC3\xA9");
  // The same reader starts over: start() goes back to asking for UTF-8, so it again takes two
  // refusals to fail.
  reader.start();
  reader.notified(kNone);
  EXPECT_EQ(reader.notified(kNone), Next::Failed) << "refused both";
}

TEST(SelectionReader, ReadsPiecesUntilTheEmptyOne) {
  SelectionReader reader(kAtoms);
  reader.start();
  reader.notified(kProperty);
  // The INCR value announces a transfer and is not text, so its four bytes must not turn up in the
  // result. The size is zero here, and the reader waits all the same: the empty piece marks the
  // end, not the count.
  ASSERT_EQ(reader.propertyRead(kAtoms.incr, 32, std::string(4, '\0')), Next::WaitForPiece);
  ASSERT_EQ(reader.propertyRead(kAtoms.utf8String, 8, "abc"), Next::WaitForPiece);
  ASSERT_EQ(reader.propertyRead(kAtoms.utf8String, 8, "def"), Next::WaitForPiece);
  ASSERT_EQ(reader.propertyRead(kAtoms.utf8String, 8, ""), Next::Done);
  EXPECT_EQ(reader.result(), "abcdef");
}

TEST(SelectionReader, RefusesWhatIsNoText) {
  SelectionReader reader(kAtoms);
  reader.start();
  reader.notified(kProperty);
  EXPECT_EQ(reader.propertyRead(kAtoms.atom, 32, std::string(8, '\0')), Next::Failed);
  reader.start();
  reader.notified(kProperty);
  // The right type is not enough: four bytes in format 32 are one number, not four characters.
  EXPECT_EQ(reader.propertyRead(kAtoms.utf8String, 32, "abcd"), Next::Failed) << "text comes in bytes";
}

// Pieces that are not bytes, or change their type midway, end the paste:
// none of their bytes are taken for text.
TEST(SelectionReader, RefusesPiecesThatAreNoTextOfTheFirstType) {
  struct Piece {
    Atom type;
    int format;
    const char* bytes;
  };
  // In turn: a first piece in the wrong format, a later piece in the wrong format, a change from
  // UTF-8 to STRING although both are text, and a type that is no text from the start.
  const std::vector<std::vector<Piece>> transfers{
      {{kAtoms.utf8String, 32, "AAAA"}},
      {{kAtoms.utf8String, 8, "ab"}, {kAtoms.utf8String, 32, "AAAA"}},
      {{kAtoms.utf8String, 8, "ab"}, {kAtoms.string, 8, "cd"}},
      {{kAtoms.atom, 8, "ab"}, {kAtoms.atom, 8, ""}},
  };
  for (std::size_t i = 0; i < transfers.size(); ++i) {
    SelectionReader reader(kAtoms);
    reader.start();
    reader.notified(kProperty);
    ASSERT_EQ(reader.propertyRead(kAtoms.incr, 32, std::string(4, '\0')), Next::WaitForPiece);
    Next next = Next::WaitForPiece;
    for (const Piece& p : transfers[i]) {
      // Feeding stops at the first answer other than WaitForPiece. If the last row's first piece
      // were accepted, its empty piece would end the transfer as Done and the check below would
      // catch it.
      if (next == Next::WaitForPiece) next = reader.propertyRead(p.type, p.format, p.bytes);
    }
    EXPECT_EQ(next, Next::Failed) << "transfer " << i;
    // Bytes accepted before the bad piece go as well: the "ab" of the second and third rows must
    // not be left as half a paste.
    EXPECT_EQ(reader.result(), "") << "transfer " << i;
  }
}

TEST(SelectionText, Latin1ConversionsBothWays) {
  // Each byte from 0x80 up becomes two: 0xE9 gives 0xC0 | 0xE9 >> 6 = 0xC3 and 0x80 | (0xE9 &
  // 0x3F) = 0xA9.
  EXPECT_EQ(latin1ToUtf8("a\xE9\xFF"), "a\xC3\xA9\xC3\xBF");
  EXPECT_EQ(utf8ToLatin1("a\xC3\xA9\xC3\xBF"), "a\xE9\xFF");
  // One '?' stands for a whole character, not for each of its bytes: the three bytes and the four
  // bytes here give two marks.
  EXPECT_EQ(utf8ToLatin1("\xE2\x82\xAC\xF0\x9F\x98\x80"), "??");  // euro sign, emoji
  EXPECT_EQ(utf8ToLatin1("\xC3"), "?");                           // cut short
  EXPECT_EQ(utf8ToLatin1("\x80x"), "?x");                         // stray continuation byte
}

}  // namespace
}  // namespace dlr::host::x11
