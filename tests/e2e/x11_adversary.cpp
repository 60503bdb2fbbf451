// Hostile and odd X clients for the e2e tests, on $DISPLAY:
//
//   owner MS BYTES FORMAT   owns CLIPBOARD and answers every request for text
//                           by INCR: one piece of one byte every MS ms, in
//                           property format FORMAT (8 or 32), BYTES in all
//   proxy N EXTENSION       listens as display :N and passes every client on
//                           to $DISPLAY, except that EXTENSION is missing;
//                           with MIT-SHM-PIXMAPS, MIT-SHM is there but says
//                           it makes no pixmaps over shared memory. Prints
//                           "shm pixmap" for each such pixmap asked for.
//   configure WINDOW X Y    sends WINDOW a synthetic ConfigureNotify placing it
//                           at X, Y
//   clear                   sends the CLIPBOARD owner a SelectionClear with
//                           the newest time there is
//   destroy-owner           destroys the CLIPBOARD owner's window
//   resources FILE          sets the resource database to FILE's text
//
// Prints "ready" once it is (owner, proxy); the others print what they did.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// Flushes after the newline because stdout is fully buffered when it goes to a pipe: without that,
// a test waiting for "ready" would read nothing while the owner or the proxy sits in its loop.
void say(const char* format, auto... args) {
  std::printf(format, args...);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// The 0 asks the server to create the atom if it has none of that name. A failed request gives
// XCB_NONE, and free accepts the null reply.
xcb_atom_t atom(xcb_connection_t* c, const char* name) {
  auto* r =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t a = r ? r->atom : XCB_NONE;
  std::free(r);
  return a;
}

// Stores the screen that the display string names by stepping n times from the first root. Exits
// the process with 2 when there is no connection, so callers use the result unchecked. It shares
// its name with the socket call; runProxy reaches that one through the sockaddr argument, whose
// type belongs to the global namespace.
xcb_connection_t* connect(xcb_screen_t** screen) {
  int n = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &n);
  if (xcb_connection_has_error(c)) {
    std::fprintf(stderr, "x11_adversary: no display\n");
    std::exit(2);
  }
  auto it = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int i = 0; i < n; ++i) xcb_screen_next(&it);
  *screen = it.data;
  return c;
}

// Waits for the server's answer, so requests sent earlier on c have been handled by the time it
// returns. XCB_NONE means either that nobody owns the selection or that the request failed.
xcb_window_t clipboardOwner(xcb_connection_t* c) {
  auto* r = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom(c, "CLIPBOARD")), nullptr);
  const xcb_window_t w = r ? r->owner : XCB_NONE;
  std::free(r);
  return w;
}

// ---- owner -----------------------------------------------------------------

struct Transfer {
  // Zero marks a finished transfer, which runOwner then erases at the end of its round.
  xcb_window_t requestor = 0;
  xcb_atom_t property = 0;
  // Counts units of the property format, not bytes: in format 32 one step carries four bytes.
  long sent = 0;
  long long dueMs = 0;   // when the next piece may go
  bool waiting = false;  // for the requestor to delete the last piece
};

// The monotonic clock keeps the intervals right when the wall clock is set. Milliseconds are
// rounded down.
long long nowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

// Runs until the connection fails. A transfer alternates between waiting for the requestor to
// delete the property and waiting for dueMs, so MS is counted from the deletion and a slow reader
// is never overrun. With BYTES 2 it prints "piece 1", "piece 2" and "piece 2" again, the last for
// the empty piece that ends INCR. Only two event types are handled: a SelectionClear is dropped
// and transfers under way go on.
int runOwner(long intervalMs, long bytes, int format) {
  xcb_screen_t* screen = nullptr;
  xcb_connection_t* c = connect(&screen);
  const xcb_atom_t clipboard = atom(c, "CLIPBOARD");
  const xcb_atom_t incr = atom(c, "INCR");
  const xcb_atom_t utf8 = atom(c, "UTF8_STRING");
  const xcb_window_t w = xcb_generate_id(c);
  const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                    XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
  xcb_set_selection_owner(c, w, clipboard, XCB_CURRENT_TIME);
  // Reading the owner back checks that the claim took effect, and makes sure the server has
  // handled it before "ready" tells the test to go on.
  if (clipboardOwner(c) != w) return 2;
  say("ready");
  std::vector<Transfer> transfers;
  for (;;) {
    // Requests queued in the last round must leave before poll sleeps, or the requestor would wait
    // for a piece still in our buffer.
    xcb_flush(c);
    long long next = -1;
    for (const Transfer& t : transfers) {
      // A waiting transfer has no due time of its own; an event wakes the loop for it. If all are
      // waiting, next stays -1 and poll sleeps without limit.
      if (!t.waiting) next = next < 0 ? t.dueMs : std::min(next, t.dueMs);
    }
    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    // A piece already overdue gives a timeout of 0, not a negative one, which poll would take as
    // no limit.
    poll(&fd, 1, next < 0 ? -1 : static_cast<int>(std::max(0LL, next - nowMs())));
    while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
      // The top bit only says that the event came from another client's SendEvent, so it is masked
      // off before the type is compared. Errors arrive here as type 0 and are just freed, for
      // example when a requestor's window has gone.
      const int type = e->response_type & 0x7f;
      if (type == XCB_SELECTION_REQUEST) {
        const auto* r = reinterpret_cast<xcb_selection_request_event_t*>(e);
        xcb_selection_notify_event_t n{};
        n.response_type = XCB_SELECTION_NOTIFY;
        n.time = r->time;
        n.requestor = r->requestor;
        n.selection = r->selection;
        n.target = r->target;
        // No property in the answer means refusal. It stays so for any target but UTF8_STRING,
        // TARGETS included, and for a request that names no property.
        n.property = XCB_NONE;
        if (r->target == utf8 && r->property != XCB_NONE) {
          const std::uint32_t size = static_cast<std::uint32_t>(bytes);
          const std::uint32_t watch = XCB_EVENT_MASK_PROPERTY_CHANGE;
          // Must come before the INCR property is written and the notify is sent; otherwise the
          // requestor could delete the property before we watch for it, and the transfer would
          // wait for ever. Event masks are kept per client, so the requestor's own choice on its
          // window is untouched.
          xcb_change_window_attributes(c, r->requestor, XCB_CW_EVENT_MASK, &watch);
          xcb_change_property(c, XCB_PROP_MODE_REPLACE, r->requestor, r->property, incr, 32, 1, &size);
          // Starts out waiting: deleting the INCR property is the requestor's signal for the first
          // piece.
          transfers.push_back(Transfer{r->requestor, r->property, 0, 0, true});
          n.property = r->property;
          say("request");
        }
        // With an empty event mask the server delivers to the client that created the window,
        // whatever that client has selected.
        xcb_send_event(c, 0, r->requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&n));
      } else if (type == XCB_PROPERTY_NOTIFY) {
        const auto* p = reinterpret_cast<xcb_property_notify_event_t*>(e);
        for (Transfer& t : transfers) {
          // Our own writes raise PropertyNotify too, with the state "new value"; only a deletion
          // moves the transfer on.
          if (t.waiting && t.requestor == p->window && t.property == p->atom && p->state == XCB_PROPERTY_DELETE) {
            t.waiting = false;
            t.dueMs = nowMs() + intervalMs;
          }
        }
      }
      std::free(e);
    }
    if (xcb_connection_has_error(c)) return 0;
    for (Transfer& t : transfers) {
      if (t.waiting || nowMs() < t.dueMs) continue;
      // One byte a piece (four in format 32), then the empty piece.
      const std::uint32_t word = 0x41414141;
      // Zero units once BYTES have gone: a property of length zero is how INCR says the data is
      // complete.
      const std::uint32_t units = t.sent < bytes ? 1 : 0;
      xcb_change_property(c, XCB_PROP_MODE_REPLACE, t.requestor, t.property, utf8, static_cast<std::uint8_t>(format),
                          units, &word);
      t.sent += units ? 1 : 0;
      t.waiting = true;
      if (!units) t.requestor = 0;
      say("piece %ld", t.sent);
    }
    std::erase_if(transfers, [](const Transfer& t) { return t.requestor == 0; });
  }
}

// ---- proxy -----------------------------------------------------------------

// One client's conversation, parsed as far as needed: the requests' order
// (their sequence numbers) and the replies' lengths.
struct Conversation {
  // A client of -1 marks a closed conversation, to be erased at the end of the round in runProxy.
  int client = -1;
  int server = -1;
  std::string hidden;
  std::string up;    // client to server, not yet passed on
  std::string down;  // server to client
  bool setupSent = false;
  bool setupAnswered = false;
  // Number of the last request passed up. The first after the setup is 1, and it wraps at 16 bits
  // just as the number in the replies does.
  std::uint16_t sequence = 0;
  // The sets here hold the numbers of requests whose replies passDown must change or read; it
  // takes a number out when the reply comes, so that it can't match again after a wrap.
  std::set<std::uint16_t> hiddenQueries;
  std::set<std::uint16_t> listings;
  bool noShmPixmaps = false;
  int shmOpcode = -1;  // once the server said
  std::set<std::uint16_t> shmQueries;
  std::set<std::uint16_t> shmVersions;
};

constexpr char kShm[] = "MIT-SHM";

// Reads little-endian, so the bytes 34 12 give 0x1234. The casts keep bytes above 0x7f from being
// sign-extended. Nothing checks the range: the caller must know that the bytes are there.
std::uint32_t u16(const std::string& s, std::size_t at) {
  return static_cast<unsigned char>(s[at]) | (static_cast<unsigned char>(s[at + 1]) << 8);
}
std::uint32_t u32(const std::string& s, std::size_t at) { return u16(s, at) | (u16(s, at + 2) << 16); }

// Goes on after a short write until all is out, blocking if need be. Empty data succeeds without a
// write, which is the usual case when no whole message has come yet.
bool sendAll(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Passes on whole requests; notes the queries for the hidden extension.
bool passUp(Conversation& k) {
  std::string& b = k.up;
  std::size_t at = 0;
  if (!k.setupSent) {
    if (b.size() < 12) return true;
    if (b[0] != 'l') return false;  // this proxy speaks little-endian only
    // The authorization name and data follow the 12 bytes, each padded to a multiple of 4. A name
    // of 18 and data of 16 bytes give 12 + 20 + 16 = 48.
    const std::size_t need = 12 + ((u16(b, 6) + 3) & ~3u) + ((u16(b, 8) + 3) & ~3u);
    if (b.size() < need) return true;
    at = need;
    k.setupSent = true;
  }
  for (;;) {
    if (b.size() - at < 4) break;
    // The length field counts 4-byte units and includes the header. Zero there means that a 32-bit
    // length follows in the next four bytes.
    std::size_t length = u16(b, at + 2) * 4u;
    if (length == 0) {  // BIG-REQUESTS
      if (b.size() - at < 8) break;
      length = static_cast<std::size_t>(u32(b, at + 4)) * 4;
    }
    // A length of 0 in the long form too would leave at where it is and loop for ever, hence the
    // lower bound.
    if (length < 4 || b.size() - at < length) break;
    // Counted for whole requests only and before the checks below, so that a number noted there
    // equals the one the server puts in its reply.
    ++k.sequence;
    if (static_cast<unsigned char>(b[at]) == 99) k.listings.insert(k.sequence);  // ListExtensions
    if (static_cast<unsigned char>(b[at]) == 98 && length >= 8) {                // QueryExtension
      const std::size_t nameLength = u16(b, at + 4);
      if (8 + nameLength <= length && b.compare(at + 8, nameLength, k.hidden) == 0 && nameLength == k.hidden.size()) {
        k.hiddenQueries.insert(k.sequence);
      }
      // The name starts at byte 8 and sizeof counts the terminator, so 7 is compared. The request
      // for MIT-SHM is 16 bytes with padding, and 8 + 7 fits.
      if (8 + nameLength <= length && nameLength == sizeof kShm - 1 && b.compare(at + 8, nameLength, kShm) == 0) {
        k.shmQueries.insert(k.sequence);
      }
    }
    // The opcode is the server's choice. passDown stores it before it sends the reply on, so it is
    // known here before the client can use it.
    if (k.shmOpcode >= 0 && static_cast<unsigned char>(b[at]) == k.shmOpcode) {
      const auto minor = static_cast<unsigned char>(b[at + 1]);
      if (minor == 0) k.shmVersions.insert(k.sequence);  // QueryVersion
      if (minor == 5) say("shm pixmap");                 // CreatePixmap
    }
    at += length;
  }
  if (!sendAll(k.server, b.substr(0, at))) return false;
  b.erase(0, at);
  return true;
}

// A ListExtensions reply without the name.
std::string withoutName(const std::string& reply, const std::string& name) {
  std::string names;
  int count = 0;
  const int total = static_cast<std::uint8_t>(reply[1]);
  std::size_t at = 32;
  for (int seen = 0; seen < total && at < reply.size(); ++seen) {
    const std::size_t n = static_cast<unsigned char>(reply[at]);
    // A length that runs past the reply ends the list there.
    if (at + 1 + n > reply.size()) break;
    if (reply.compare(at + 1, n, name) != 0 || n != name.size()) {
      names += reply.substr(at, 1 + n);
      ++count;
    }
    at += 1 + n;
  }
  while (names.size() % 4) names.push_back('\0');
  std::string out = reply.substr(0, 32) + names;
  out[1] = static_cast<char>(count);
  const auto words = static_cast<std::uint32_t>(names.size() / 4);
  // The reply's length at byte 4 counts 4-byte words after the first 32 bytes, little-endian. It
  // must match the new list, or the client would lose its place in the stream.
  for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<char>((words >> (8 * i)) & 0xff);
  return out;
}

// Passes on whole replies, events and errors, the hidden extension's
// query answered "not present".
bool passDown(Conversation& k) {
  std::string& b = k.down;
  std::size_t at = 0;
  if (!k.setupAnswered) {
    if (b.size() < 8) return true;
    // The answer to the setup has its own form: 8 bytes, then as many 4-byte units as bytes 6 and
    // 7 say.
    const std::size_t need = 8 + u16(b, 6) * 4u;
    if (b.size() < need) return true;
    at = need;
    k.setupAnswered = true;
  }
  for (;;) {
    if (b.size() - at < 32) break;
    const auto kind = static_cast<unsigned char>(b[at]);
    std::size_t length = 32;
    // Messages are 32 bytes, except that replies (1) and generic events (35) carry more, counted
    // in words at byte 4. An event may have the top bit set, so it is masked for the comparison.
    if (kind == 1 || (kind & 0x7f) == 35) length += static_cast<std::size_t>(u32(b, at + 4)) * 4;
    if (b.size() - at < length) break;
    if (kind == 1) {
      const auto sequence = static_cast<std::uint16_t>(u16(b, at + 2));
      // Byte 8 says whether the extension is present and byte 9 is its major opcode. Read here,
      // before the lines below may zero both.
      if (k.shmQueries.erase(sequence) && b[at + 8]) k.shmOpcode = static_cast<unsigned char>(b[at + 9]);
      if (k.shmVersions.erase(sequence) && k.noShmPixmaps) b[at + 1] = 0;  // shared pixmaps
      if (k.hiddenQueries.erase(sequence)) {
        for (int i = 8; i < 12; ++i) b[at + i] = 0;  // present, opcode, first event, first error
      }
      if (k.listings.erase(sequence)) {
        const std::string list = withoutName(b.substr(at, length), k.hidden);
        b.replace(at, length, list);
        // The list may have shrunk, so at has to move by the new length to land on the next
        // message.
        length = list.size();
      }
    }
    at += length;
  }
  if (!sendAll(k.client, b.substr(0, at))) return false;
  b.erase(0, at);
  return true;
}

// A signal handler gets nothing but the signal's number, so the path lies in a global. runProxy
// fills it before it installs the handler.
char socketPath[108];

// The socket goes with the proxy, so that the number is free again.
void endProxy(int) {
  unlink(socketPath);
  _exit(0);
}

int runProxy(int number, const std::string& hidden) {
  const char* display = std::getenv("DISPLAY");
  if (!display || display[0] != ':') return 2;
  // Drops the screen number: ":1.0" gives the socket X1.
  const std::string upstream = "/tmp/.X11-unix/X" + std::string(display + 1).substr(0, std::strcspn(display + 1, "."));
  const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
  const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
  // bind fails on a path that exists, so a socket left by an earlier run is removed first.
  unlink(path.c_str());
  std::snprintf(socketPath, sizeof socketPath, "%s", path.c_str());
  std::signal(SIGTERM, endProxy);
  if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener, 8) != 0) return 2;
  say("ready");
  std::vector<Conversation> conversations;
  for (;;) {
    // Rebuilt each round: the listener is at 0, and conversation i has its client at 1 + 2i and
    // its server at 2 + 2i.
    std::vector<pollfd> fds{{listener, POLLIN, 0}};
    for (const Conversation& k : conversations) {
      fds.push_back({k.client, POLLIN, 0});
      fds.push_back({k.server, POLLIN, 0});
    }
    if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) return 2;
    if (fds[0].revents & POLLIN) {
      const int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
      const int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_un to{};
      to.sun_family = AF_UNIX;
      std::snprintf(to.sun_path, sizeof to.sun_path, "%s", upstream.c_str());
      if (client >= 0 && connect(server, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) {
        Conversation k;
        k.client = client;
        k.server = server;
        k.noShmPixmaps = hidden == "MIT-SHM-PIXMAPS";
        // With an empty name here, MIT-SHM stays visible and only its version reply is changed.
        k.hidden = k.noShmPixmaps ? "" : hidden;
        conversations.push_back(std::move(k));
      } else {
        if (client >= 0) close(client);
        close(server);
      }
    }
    // A conversation accepted in this round has no entry in fds yet; the second condition leaves
    // it for the next.
    for (std::size_t i = 0; i < conversations.size() && 1 + 2 * i < fds.size(); ++i) {
      Conversation& k = conversations[i];
      bool alive = true;
      char buffer[65536];
      // A hang-up is read as well, so that data still in the socket is passed on before read
      // returns 0 and ends the conversation.
      if (fds[1 + 2 * i].revents & (POLLIN | POLLHUP | POLLERR)) {
        const ssize_t n = read(k.client, buffer, sizeof buffer);
        alive = n > 0 && (k.up.append(buffer, static_cast<std::size_t>(n)), passUp(k));
      }
      if (alive && (fds[2 + 2 * i].revents & (POLLIN | POLLHUP | POLLERR))) {
        const ssize_t n = read(k.server, buffer, sizeof buffer);
        alive = n > 0 && (k.down.append(buffer, static_cast<std::size_t>(n)), passDown(k));
      }
      if (!alive) {
        close(k.client);
        close(k.server);
        // Only marked here: erasing inside the loop would shift the later conversations away from
        // their entries in fds.
        k.client = -1;
      }
    }
    std::erase_if(conversations, [](const Conversation& k) { return k.client < 0; });
  }
}

// ---- forged events ---------------------------------------------------------

// Once this returns, the server has done what was asked before it, ahead of
// any later request of the test's.
void roundTrip(xcb_connection_t* c) {
  // The answer is of no interest, only that it comes after everything sent before. The connection
  // is closed next, so c is of no use to the caller afterwards.
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  xcb_disconnect(c);
}

int forgeConfigure(xcb_window_t window, int x, int y) {
  xcb_screen_t* screen = nullptr;
  xcb_connection_t* c = connect(&screen);
  // The size is taken from the server so that the event changes only the position. No reply means
  // no such window, and the exit code is 2.
  auto* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
  if (!g) return 2;
  xcb_configure_notify_event_t e{};
  e.response_type = XCB_CONFIGURE_NOTIFY;
  e.event = window;
  e.window = window;
  e.x = static_cast<std::int16_t>(x);
  e.y = static_cast<std::int16_t>(y);
  e.width = g->width;
  e.height = g->height;
  std::free(g);
  // Goes to the clients that selected StructureNotify on the window. The window itself does not
  // move; they are only told so.
  xcb_send_event(c, 0, window, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&e));
  roundTrip(c);
  say("configure sent");
  return 0;
}

int forgeClear() {
  xcb_screen_t* screen = nullptr;
  xcb_connection_t* c = connect(&screen);
  const xcb_window_t owner = clipboardOwner(c);
  if (!owner) return 2;
  xcb_selection_clear_event_t e{};
  e.response_type = XCB_SELECTION_CLEAR;
  // 16 below the wrap of the 32-bit millisecond time.
  e.time = 0xFFFFFFF0u;
  e.owner = owner;
  e.selection = atom(c, "CLIPBOARD");
  // The server's own record of the owner is unchanged; only the owning client is told that it lost
  // the selection.
  xcb_send_event(c, 0, owner, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&e));
  roundTrip(c);
  say("clear sent to 0x%x", owner);
  return 0;
}

int destroyOwner() {
  xcb_screen_t* screen = nullptr;
  xcb_connection_t* c = connect(&screen);
  const xcb_window_t owner = clipboardOwner(c);
  if (!owner) return 2;
  // X lets one client destroy another's window. The selection then has no owner, while the owning
  // client stays connected.
  xcb_destroy_window(c, owner);
  roundTrip(c);
  say("destroyed 0x%x", owner);
  return 0;
}

// Sets the resource database as xrdb would, without xrdb's own parse (which
// takes longer than the program may for a large one).
int setResources(const char* path) {
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return 2;
  std::string text;
  char buffer[65536];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
  std::fclose(f);
  xcb_screen_t* screen = nullptr;
  xcb_connection_t* c = connect(&screen);
  // One request replaces the whole property on the root of the default screen; an empty file
  // leaves it empty.
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, screen->root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 8,
                      static_cast<std::uint32_t>(text.size()), text.data());
  roundTrip(c);
  say("set %zu", text.size());
  return 0;
}

}  // namespace

// A command with the wrong number of arguments falls through to the usage text. Failures exit with
// 2 as well.
int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "";
  if (what == "owner" && argc == 5) return runOwner(std::atol(argv[2]), std::atol(argv[3]), std::atoi(argv[4]));
  if (what == "proxy" && argc == 4) return runProxy(std::atoi(argv[2]), argv[3]);
  if (what == "configure" && argc == 5) {
    // Base 0 takes the window in decimal or as 0x hex, the form in which the other commands print
    // it.
    return forgeConfigure(static_cast<xcb_window_t>(std::strtoul(argv[2], nullptr, 0)), std::atoi(argv[3]),
                          std::atoi(argv[4]));
  }
  if (what == "resources" && argc == 3) return setResources(argv[2]);
  if (what == "clear" && argc == 2) return forgeClear();
  if (what == "destroy-owner" && argc == 2) return destroyOwner();
  std::fprintf(stderr,
               "usage: x11_adversary owner MS BYTES FORMAT | proxy N EXTENSION | configure WINDOW X Y | clear "
               "| destroy-owner | resources FILE\n");
  return 2;
}
