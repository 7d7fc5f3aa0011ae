/*
 * Completes sound buffers inside the call that makes them ready, with no device or thread behind
 * them. Input buffers wait in a FIFO that both Queue and Start try to drain, since filling needs a
 * started stream and samples in the source; output buffers go straight to the sink, so that side
 * keeps no queue. Both report through the caller's event queue, and source, sink and queue are
 * borrowed pointers that must outlive the stream.
 */
#include "platform/backends/instant_streams.h"

#include <algorithm>
#include <deque>

namespace mt {

namespace {

class InstantInputStream : public SoundStream {
  public:
    InstantInputStream(SampleSource* source, SoundEventQueue* events, std::function<void()> on_close)
        : source_(source), events_(events), on_close_(std::move(on_close)) {}
    ~InstantInputStream() override { Closed(); }

    int Queue(int index, int16_t* data, int bytes) override {
        if (closed_ || !data || bytes <= 0) return 1;
        queued_.push_back({index, data, bytes});
        Fill();
        return 0;
    }
    int Start() override {
        if (closed_) return 1;
        started_ = true;
        Fill();
        return 0;
    }
    int Stop() override {
        started_ = false;
        return 0;
    }
    int Reset() override {
        started_ = false;
        // Unfilled buffers come back in queue order with a byte count of 0, which tells them apart
        // from filled ones.
        for (const Buffer& b : queued_) events_->Push({SoundEvent::BufferDone, SoundDirection::Input, b.index, 0});
        queued_.clear();
        return 0;
    }
    int Close() override {
        if (closed_) return 1;
        // Reset comes first so that every pending buffer is handed back before the Closed event,
        // the last one this stream posts.
        Reset();
        Closed();
        events_->Push({SoundEvent::Closed, SoundDirection::Input, -1, 0});
        return 0;
    }

  private:
    struct Buffer {
        int index;
        int16_t* data;
        int bytes;
    };

    // Fills queued buffers while the source has samples; a short last read is padded.
    void Fill() {
        // With 320 bytes queued and 100 samples left, want is 160, got ends at 100, 60 zeros
        // follow, and the event still reports the full 320 bytes.
        while (started_ && !queued_.empty()) {
            Buffer b = queued_.front();
            const size_t want = static_cast<size_t>(b.bytes / 2);
            size_t got = 0;
            // A source may return fewer samples than asked before its end, so only a return of 0
            // ends the loop.
            while (got < want) {
                size_t n = source_->Read(b.data + got, want - got);
                if (n == 0) break;
                got += n;
            }
            // The next Queue or Start tries this buffer again, so input added to the source later
            // still reaches it.
            if (got == 0) break;  // nothing more: the buffer stays queued
            std::fill(b.data + got, b.data + want, int16_t{0});
            queued_.pop_front();
            events_->Push({SoundEvent::BufferDone, SoundDirection::Input, b.index, b.bytes});
        }
    }
    void Closed() {
        // Close and the destructor both come here; the flag makes on_close run once.
        if (closed_) return;
        closed_ = true;
        if (on_close_) on_close_();
    }

    SampleSource* source_;
    SoundEventQueue* events_;
    std::function<void()> on_close_;
    std::deque<Buffer> queued_;
    bool started_ = false, closed_ = false;
};

class InstantOutputStream : public SoundStream {
  public:
    InstantOutputStream(SampleSink* sink, SoundEventQueue* events, std::function<void()> on_close)
        : sink_(sink), events_(events), on_close_(std::move(on_close)) {}
    ~InstantOutputStream() override { Closed(); }

    int Queue(int index, int16_t* data, int bytes) override {
        if (closed_ || !data || bytes < 0) return 1;
        // A sink error is returned without a BufferDone event, so a refused buffer is never also
        // reported as completed.
        if (int e = sink_->Write(data, static_cast<size_t>(bytes / 2))) return e;
        events_->Push({SoundEvent::BufferDone, SoundDirection::Output, index, bytes});
        return 0;
    }
    int Start() override { return 0; }
    int Stop() override { return 0; }
    int Reset() override { return 0; }  // nothing is ever left queued
    int Close() override {
        if (closed_) return 1;
        Closed();
        events_->Push({SoundEvent::Closed, SoundDirection::Output, -1, 0});
        return 0;
    }

  private:
    void Closed() {
        if (closed_) return;
        closed_ = true;
        if (on_close_) on_close_();
    }

    SampleSink* sink_;
    SoundEventQueue* events_;
    std::function<void()> on_close_;
    bool closed_ = false;
};

}  // namespace

std::unique_ptr<SoundStream> MakeInstantInputStream(SampleSource* source, SoundEventQueue* events,
                                                    std::function<void()> on_close) {
    return std::make_unique<InstantInputStream>(source, events, std::move(on_close));
}

std::unique_ptr<SoundStream> MakeInstantOutputStream(SampleSink* sink, SoundEventQueue* events,
                                                     std::function<void()> on_close) {
    return std::make_unique<InstantOutputStream>(sink, events, std::move(on_close));
}

}  // namespace mt
