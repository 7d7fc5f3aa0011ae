// A sound device on files (libsndfile). Input comes from a WAV or FLAC file (or
// a sample vector), mono at the rate the engine opens the input with, delivered
// as full buffers as fast as the engine takes them; the last one is padded with
// zeros. Output is written to a 16-bit mono WAV file at the device rate, created
// at the first output open and kept open across transmissions until
// FinishOutput (or destruction). Rate and channel conversion of other files is
// the caller's job.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/backends/instant_streams.h"
#include "platform/sound_device.h"

struct sf_private_tag;

namespace mt {

class FileSoundDevice : public SoundDevice, private SampleSource, private SampleSink {
  public:
    // Error codes reported by Open (shown in the engine's error box).
    enum Error { kCannotOpen = 2, kNotMono = 3, kWrongRate = 4, kWriteFailed = 5 };

    FileSoundDevice() = default;
    ~FileSoundDevice() override;
    FileSoundDevice(const FileSoundDevice&) = delete;
    FileSoundDevice& operator=(const FileSoundDevice&) = delete;

    // The file is opened and checked when the engine opens the input.
    void SetInputFile(const std::string& path);
    void SetInputSamples(std::vector<int16_t> samples);
    void SetOutputFile(const std::string& path);
    // Completes the WAV header and closes the file; false if anything failed to be written.
    bool FinishOutput();

    bool InputExhausted() const { return input_done_; }
    int64_t SamplesWritten() const { return written_; }
    // What went wrong last, naming the file ("" if nothing did).
    const std::string& LastError() const { return last_error_; }

    bool HasInput() const override { return !input_path_.empty() || has_samples_; }
    bool HasOutput() const override { return !output_path_.empty(); }
    std::unique_ptr<SoundStream> Open(SoundDirection dir, int rate, SoundEventQueue* events, int* error) override;

  private:
    size_t Read(int16_t* dst, size_t n) override;
    int Write(const int16_t* src, size_t n) override;
    void CloseInputFile();

    std::string input_path_, output_path_;
    std::vector<int16_t> samples_;
    bool has_samples_ = false;
    size_t sample_pos_ = 0;
    sf_private_tag* in_ = nullptr;
    sf_private_tag* out_ = nullptr;
    int out_rate_ = 0;
    bool input_done_ = false;
    bool write_failed_ = false;
    int64_t written_ = 0;
    std::string last_error_;
};

}  // namespace mt
