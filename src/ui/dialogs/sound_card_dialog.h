// "Sound card": the input and the output card, each chosen from the sound
// system's devices by name ("Default" for the system's own choice). OK hands
// the choice to the runtime, which reopens the sound and remembers it; a card
// that is not there gives one message naming it and the station runs on.
#pragma once
#include <QDialog>

class QComboBox;

namespace mt {
class StationRuntime;
}

namespace mt::ui {

inline constexpr const char* kSoundCardTitle = "Sound card";
inline constexpr const char* kDefaultCardText = "Default";

class SoundCardDialog : public QDialog {
    Q_OBJECT
  public:
    SoundCardDialog(StationRuntime* rt, QWidget* parent);
    QComboBox* input() const { return input_; }
    QComboBox* output() const { return output_; }

  private:
    void Apply();

    StationRuntime* rt_;
    QComboBox* input_;
    QComboBox* output_;
};

// Opens the dialog without waiting; false (nothing opened) when the station's
// sound device offers no choice of cards.
bool OpenSoundCardDialog(StationRuntime& rt, QWidget* parent);

}  // namespace mt::ui
