#pragma once

// What a backend that shows the console over one byte stream (a terminal, a
// board's caller) does the same way whatever is at the other end: frames
// from the presenter, keys from the decoder through the backlog, the input
// read once at a time without blocking, and a sleep in ppoll() on the input
// and the output.
//
// Frames never wait for the link: they are queued and written without
// blocking, and while the link has not taken the last one, Show refuses the
// next (the core offers the picture again later). Once the link can take
// more, it gets one frame: the difference from what it was sent to the
// picture of then. So the program's own timing is the same on a slow link
// as on a fast one, and the end of a run waits at most kEndWriteWait for a
// link that takes nothing.

#include <sys/types.h>

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "bytestream/key_backlog.h"
#include "bytestream/key_decoder.h"
#include "bytestream/presenter.h"
#include "host/process_backend.h"
#include "screen/console_backend.h"

namespace stream {

// How long the end of a run waits for a link that takes no output.
inline constexpr screen::Nanos kEndWriteWait = 500'000'000;

// The two ends of the stream: keys are read from `in`, frames written to
// `out`. With `ownsOut`, `out` is the backend's own and closed with it.
struct StreamEnds {
  int in = 0;
  int out = 1;
  bool ownsOut = false;
};

// The terminal or pipe behind `fd` opened once more, as a descriptor of its
// own that never blocks: the flag on `fd` itself would be shared with
// whoever else holds it (the shell, the board). -1 for anything else, or
// when it cannot be opened as the same terminal or pipe.
int ReopenNonBlocking(int fd);

// The ends for output to `out`: opened anew without blocking where it can
// be, else `out` itself.
StreamEnds NonBlockingEnds(int in, int out);

class StreamBackend : public host::ProcessBackend {
 public:
  // Closes the output if it is the backend's own; the backend has written
  // its last bytes by then.
  ~StreamBackend() override;

  void Await(screen::Nanos deadline, bool wakeOnInput) override;
  bool Read(screen::KeyQueue& keys) override;
  bool Show(const screen::Snapshot& snapshot) override;

 protected:
  StreamBackend(const StreamEnds& ends, const bytestream::TerminalCaps& caps);

  int InFd() const { return ends_.in; }
  int OutFd() const { return ends_.out; }
  bytestream::Presenter& presenter() { return presenter_; }
  bytestream::KeyDecoder& decoder() { return decoder_; }
  bytestream::KeyBacklog& backlog() { return backlog_; }
  bool FrameShown() const { return frameShown_; }

  // Reads the input once (without blocking) and hands what came to
  // TakeInput; false when there is nothing more to read now.
  bool ReadInput();
  // Decodes keyboard bytes into the backlog; dropped while too small.
  void Decode(std::string_view bytes);
  // Keys decoded from `before` on are dropped while the screen is too small.
  void DropWhileTooSmall(std::size_t before);

  // While too small, Show shows nothing (a notice stands in for the
  // picture) and keys typed meanwhile are dropped.
  bool TooSmall() const { return tooSmall_; }
  void SetTooSmall(bool tooSmall) { tooSmall_ = tooSmall; }

  // Nobody is at the other end any more: nothing more is read or written.
  bool Gone() const { return gone_; }
  void MarkGone();

  // Encodes the bytes for the link and queues them behind what it has not
  // taken yet, then writes what it takes now.
  void Write(std::string_view bytes);
  // The same, the bytes queued as they are.
  void WriteRaw(std::string_view bytes);
  // Writes what the link takes of the queued bytes without blocking; true
  // when none are left.
  bool Flush();
  // Waits until the link has taken every queued byte, then draws the
  // picture last refused (at the end, so the closing screen is whole). A
  // link that takes nothing for kEndWriteWait is given up on: what is
  // queued is dropped, so that the run still ends at once; from then on
  // nothing is waited for.
  void FlushAll();
  // Forgets the queued bytes and the refused picture (the next frame draws
  // everything anyway); a sequence cut short is ended first.
  void DropPending();
  // Forgets the queued bytes: what was cut short was ended by other means.
  void DiscardPending();
  // Since when the link has taken none of the queued bytes; nothing while
  // none wait.
  std::optional<screen::Nanos> StalledSince() const;

 private:
  // The bytes just read (the backend's own layers come first: answers to
  // its probes, the telnet commands); keyboard bytes go on to Decode.
  virtual void TakeInput(std::string_view bytes) = 0;
  // Readable whenever a signal was noted, or -1.
  virtual int WakeFd() const = 0;
  // After the input or the output was found gone.
  virtual void OnGone() {}
  // After the end gave up on a link that takes nothing.
  virtual void OnOutputStuck() {}
  // Something for the next Poll already: Await returns at once.
  virtual bool EventWaiting() const { return false; }
  // The deadline of a sleep, brought forward to what the backend has to
  // notice itself.
  virtual screen::Nanos WakeDeadline(screen::Nanos deadline) const { return deadline; }
  // After a kept sequence was settled into keys from `before` on.
  virtual void SettleExpired(std::size_t before) { DropWhileTooSmall(before); }
  // No more input is to be taken although the link is still there.
  virtual bool SessionOver() { return false; }
  // Appends `bytes` to the queue as the link needs them.
  virtual void Encode(std::string_view bytes, std::string& queue) const;
  // write(2) to the output, which never blocks.
  virtual ssize_t WriteSome(const char* data, std::size_t length);

  StreamEnds ends_;
  bytestream::Presenter presenter_;
  bytestream::KeyDecoder decoder_;
  // Decoded keys not yet in the type-ahead buffer: at most one read's
  // worth, since the input is read only once they are gone.
  bytestream::KeyBacklog backlog_;
  std::array<char, 4096> readBuffer_{};  // off the stack, which may be small
  std::string pending_;                  // written to the link, not yet taken by it
  bool cut_ = false;             // the link took only part of a write: it may be inside a sequence
  screen::Nanos lastTaken_ = 0;  // when the link last took queued bytes
  std::optional<screen::Snapshot> refused_;  // the picture Show last refused
  bool frameShown_ = false;
  bool tooSmall_ = false;
  bool gone_ = false;
  bool stuck_ = false;  // the end gave up on the link
};

}  // namespace stream
