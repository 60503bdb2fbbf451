// The x11 host's event loop: each event from the server to its handler,
// reading the socket once and taking what it brought, and the waits for
// events, another library's descriptors, a timeout or a termination signal.
#include "X11Host.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <ctime>

namespace dlr::host::x11 {
namespace {

// An event as the type its response type names.
template <typename T>
const T* as(const xcb_generic_event_t* e) {
  return reinterpret_cast<const T*>(e);
}

// Keeps deadlines from overflowing for "practically forever" timeouts.
constexpr std::int64_t kMaxWaitMs = std::int64_t{1} << 40;

}  // namespace

std::int64_t monotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

namespace {

// Signals that end the session become a Quit event: the handler only wakes
// the event loop through this pipe.
int quitPipe[2] = {-1, -1};

void onQuitSignal(int) {
  const int saved = errno;
  const char byte = 'q';
  [[maybe_unused]] ssize_t n = write(quitPipe[1], &byte, 1);
  errno = saved;
}

}  // namespace

void installQuitSignals() {
  if (quitPipe[0] >= 0) return;
  if (pipe2(quitPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    quitPipe[0] = quitPipe[1] = -1;
    return;
  }
  for (int sig : {SIGINT, SIGTERM}) {
    struct sigaction old {};
    // A handler the program set itself stays.
    if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) continue;
    struct sigaction sa {};
    sa.sa_handler = &onQuitSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(sig, &sa, nullptr);
  }
}

// One named handler per event type; the event is cast to its type here.
void X11Host::handle(xcb_generic_event_t* e) {
  const std::uint8_t type = e->response_type & 0x7f;
  if (stagingUsed_ > 0 && static_cast<std::int32_t>(e->full_sequence - stagingSequence_) >= 0) stagingUsed_ = 0;
  eventSequence_ = e->full_sequence;
  if (paste_ && paste_->take(e)) return;
  if (type == 0) return;  // errors: requests to windows another client destroyed, and the like
  if (xkbEvent_ && type == xkbEvent_) return handleXkb(e);
  switch (type) {
    case XCB_MOTION_NOTIFY:
      return handleMotion(*as<xcb_motion_notify_event_t>(e));
    case XCB_ENTER_NOTIFY:
    case XCB_LEAVE_NOTIFY:
      return handleCrossing(*as<xcb_enter_notify_event_t>(e));
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE:
      desktopMove_ = kNoSurface;
      return handleButton(*as<xcb_button_press_event_t>(e), type == XCB_BUTTON_PRESS);
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE:
      return handleKey(*as<xcb_key_press_event_t>(e), type == XCB_KEY_PRESS);
    case XCB_FOCUS_IN:
      return handleFocusIn(*as<xcb_focus_in_event_t>(e));
    case XCB_FOCUS_OUT:
      return handleFocusOut(*as<xcb_focus_out_event_t>(e));
    case XCB_MAP_NOTIFY:
      return handleMap(*as<xcb_map_notify_event_t>(e));
    case XCB_UNMAP_NOTIFY:
      return handleUnmap(*as<xcb_unmap_notify_event_t>(e));
    case XCB_REPARENT_NOTIFY:
      return handleReparent(*as<xcb_reparent_notify_event_t>(e));
    case XCB_CONFIGURE_NOTIFY:
      return handleConfigure(*as<xcb_configure_notify_event_t>(e));
    case XCB_DESTROY_NOTIFY:
      return handleDestroy(*as<xcb_destroy_notify_event_t>(e));
    case XCB_CLIENT_MESSAGE:
      return handleClientMessage(*as<xcb_client_message_event_t>(e));
    case XCB_SELECTION_REQUEST:
      return handleSelectionRequest(*as<xcb_selection_request_event_t>(e));
    case XCB_SELECTION_CLEAR:
      return handleSelectionClear(*as<xcb_selection_clear_event_t>(e));
    case XCB_PROPERTY_NOTIFY:
      return handlePropertyNotify(*as<xcb_property_notify_event_t>(e));
    case XCB_MAPPING_NOTIFY:
      if (coreKeys_) coreKeys_->mappingChanged(*reinterpret_cast<xcb_mapping_notify_event_t*>(e));
      return;
    default:
      return;
  }
}

void X11Host::drain() {
  // One read of the socket; what it brought is taken without further reads.
  xcb_generic_event_t* e = xcb_poll_for_event(c_);
  while (e) {
    handle(e);
    std::free(e);
    e = xcb_poll_for_queued_event(c_);
  }
  checkConnection();
}

void X11Host::takeQueued() {
  while (xcb_generic_event_t* e = xcb_poll_for_queued_event(c_)) {
    handle(e);
    std::free(e);
  }
  checkConnection();
}

bool X11Host::pollEvent(Event& out) {
  if (pending_.empty()) {
    if (justRead_) {
      justRead_ = false;
      takeQueued();
    } else {
      drain();
    }
  }
  if (pending_.empty()) return false;
  out = std::move(pending_.front());
  pending_.pop_front();
  return true;
}

bool X11Host::takeReadEvent(Event& out) {
  // Only what is converted already: what a flush or a reply's wait left in
  // the connection's queue is taken by the wait that follows, after its own
  // flush, in the same order.
  if (pending_.empty()) return false;
  out = std::move(pending_.front());
  pending_.pop_front();
  return true;
}

bool X11Host::waitReadable(int timeoutMs, std::span<pollfd> extra, bool* extraReady) {
  std::array<pollfd, 2> own{pollfd{xcb_get_file_descriptor(c_), POLLIN, 0}, pollfd{quitPipe[0], POLLIN, 0}};
  const nfds_t count = quitPipe[0] >= 0 ? 2 : 1;
  pollfd* fds = own.data();
  nfds_t total = count;
  if (!extra.empty()) {
    // The other library's descriptors follow ours in one poll.
    pollFds_.assign(own.begin(), own.begin() + count);
    pollFds_.insert(pollFds_.end(), extra.begin(), extra.end());
    fds = pollFds_.data();
    total = pollFds_.size();
  }
  const int n = poll(fds, total, timeoutMs);
  if (n < 0) return errno == EINTR;
  if (!extra.empty()) {
    for (std::size_t i = 0; i < extra.size(); ++i) {
      extra[i].revents = fds[count + i].revents;
      if (extra[i].revents && extraReady) *extraReady = true;
    }
  }
  if (count == 2 && (fds[1].revents & POLLIN)) {
    char buffer[16];
    while (read(quitPipe[0], buffer, sizeof buffer) > 0) {
    }
    ++quitRequests_;
    Event ev;
    ev.type = EventType::Quit;
    pending_.push_back(std::move(ev));
  }
  return true;
}

bool X11Host::waitEvent(std::int64_t timeoutMs) { return waitEventOrReady(timeoutMs, {}); }

bool X11Host::waitEventOrReady(std::int64_t timeoutMs, std::span<pollfd> fds) {
  const bool forever = timeoutMs < 0;
  const std::int64_t deadline = forever ? 0 : monotonicMs() + std::min(timeoutMs, kMaxWaitMs);
  // The socket is read once poll says there is something; before that only
  // what was read already (by a flush, a reply's wait) is taken.
  bool readable = false;
  for (;;) {
    if (readable) {
      // One read of the socket. Its first event is converted now; the rest
      // stay queued for the loop's next poll (justRead_), or the take below.
      if (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
        handle(e);
        std::free(e);
      }
      checkConnection();
    }
    if (pending_.empty()) {
      // What the program and the handlers sent goes out before the wait; a
      // flush may read events as it writes, so they are taken after it.
      xcb_flush(c_);
      takeQueued();
    }
    if (!pending_.empty()) {
      justRead_ = readable;
      return true;
    }
    int wait = -1;
    if (!forever) {
      const std::int64_t now = monotonicMs();
      if (now >= deadline) return true;
      wait = static_cast<int>(std::min<std::int64_t>(deadline - now, INT_MAX));
    }
    bool extraReady = false;
    if (!waitReadable(wait, fds, &extraReady) && forever) return true;  // cannot wait: let the caller go round its loop
    if (extraReady) return true;
    readable = true;
  }
}

}  // namespace dlr::host::x11
