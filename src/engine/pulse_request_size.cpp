// How much sound the sound server asks the engine's PulseAudio output for at a time.
//
// mpv's PulseAudio output leaves the request size (minreq) to the server, which makes it 20 ms.
// That costs nothing while the sink runs at the latency the stream asks for (about 200 ms: one
// request per sink cycle), but while something else holds the sink at a short latency (a
// recorder, a call) the server asks for 20 ms of sound 50 times a second, and every request
// wakes the server, mpv's output thread and the client library's thread. A larger request size
// for every stream would cost the other case instead: the server lowers the stream's sink
// latency by twice the request size, so the sink would wake more often whenever the player is
// alone on it.
//
// So the request size follows the sink. mpv has no option for it; this module, which links
// libmpv, defines the client library's write call, which the dynamic linker binds mpv's calls to
// (the module comes first in the lookup order of everything it loads). Each write goes on to the
// client library unchanged; every so many writes the sink's latency the server last reported is
// judged: while it stays below the server's own request size the sink is held short, and the
// stream's request size becomes a third of its buffer (pulse-buffer 250 ms: 83 ms); once it rises
// above that the server's choice comes back. The buffer's length never changes, so a volume change
// is heard no later, and a new stream starts as before.

#include <dlfcn.h>
#include <pulse/stream.h>
#include <pulse/timeval.h>

#include <algorithm>
#include <mutex>

namespace {

using WriteFunction = int (*)(pa_stream*, const void*, size_t, pa_free_cb_t, int64_t,
                              pa_seek_mode_t);

// Looked up as the module loads (libpulse, which libmpv needs, is loaded by then): a lookup at the
// first write would wait for the dynamic linker's lock, which another thread loading a library
// holds, and the first sound with it.
const WriteFunction kClientLibraryWrite =
    reinterpret_cast<WriteFunction>(dlsym(RTLD_NEXT, "pa_stream_write"));

constexpr uint32_t kServerChooses = static_cast<uint32_t>(-1);
constexpr uint32_t kRequestsPerBuffer = 3;
constexpr size_t kWritesJudged = 64;
// The server's own request size (20 ms): a sink that plays what it renders sooner than this is
// held short by something else.
constexpr pa_usec_t kShortSinkLatency = 20 * PA_USEC_PER_MSEC;

// What one stream's writes saw since its request size was last judged. mpv plays one stream at a
// time, from its output thread; the lock covers a second engine all the same.
struct WriteWindow {
  const pa_stream* stream = nullptr;
  size_t writes = 0;
  pa_usec_t longestSinkLatency = 0;
};
std::mutex windowLock;
WriteWindow window;

void AskRequestSize(pa_stream* stream, const pa_buffer_attr& current, uint32_t requestSize) {
  pa_buffer_attr asked = current;
  asked.minreq = requestSize;
  asked.prebuf = kServerChooses;
  if (pa_operation* change = pa_stream_set_buffer_attr(stream, &asked, nullptr, nullptr)) {
    pa_operation_unref(change);
  }
}

// Called with the stream's main loop locked, as every write is.
void JudgeRequestSize(pa_stream* stream, pa_usec_t longestSinkLatency) {
  const pa_buffer_attr* current = pa_stream_get_buffer_attr(stream);
  if (!current || current->tlength == kServerChooses) return;
  const uint32_t wide = current->tlength / kRequestsPerBuffer;
  const bool sinkHeldShort = longestSinkLatency < kShortSinkLatency;
  if (sinkHeldShort && current->minreq < wide) {
    AskRequestSize(stream, *current, wide);
  } else if (!sinkHeldShort && current->minreq >= wide) {
    AskRequestSize(stream, *current, kServerChooses);
  }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int pa_stream_write(
    pa_stream* stream, const void* data, size_t bytes, pa_free_cb_t freeData, int64_t offset,
    pa_seek_mode_t seek) {
  if (!kClientLibraryWrite) return -PA_ERR_NOTSUPPORTED;
  const int result = kClientLibraryWrite(stream, data, bytes, freeData, offset, seek);
  if (result < 0 || pa_stream_get_state(stream) != PA_STREAM_READY) return result;
  // Timing reports arrive on their own (mpv asks for automatic updates); none yet, nothing known.
  const pa_timing_info* timing = pa_stream_get_timing_info(stream);
  if (!timing) return result;
  const std::lock_guard hold(windowLock);
  if (window.stream != stream) window = {stream};
  window.longestSinkLatency = std::max(window.longestSinkLatency, timing->sink_usec);
  if (++window.writes < kWritesJudged) return result;
  JudgeRequestSize(stream, window.longestSinkLatency);
  window = {stream};
  return result;
}
