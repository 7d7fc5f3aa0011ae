// "Welcome": asked once, at the first start (no settings file yet), over the
// window and without waiting: the operator's call and locator (the station
// information's "Call" and "Loc") and the sound card for receive and transmit.
// OK stores the call and locator at once and opens the chosen card; Cancel
// leaves the defaults (NOCALL, the system's card) for Tools > Setup later.
#pragma once
#include <QDialog>

class QComboBox;
class QLineEdit;

namespace mt {
class StationRuntime;
}

namespace mt::ui {

inline constexpr const char* kFirstRunTitle = "Welcome to Marrowtone";

class FirstRunDialog : public QDialog {
    Q_OBJECT
  public:
    FirstRunDialog(StationRuntime* rt, QWidget* parent);
    QLineEdit* call() const { return call_; }
    QLineEdit* locator() const { return locator_; }
    QComboBox* card() const { return card_; }
    // What OK does: the fields into the station information (saved), the card opened.
    void Apply();

  private:
    StationRuntime* rt_;
    QLineEdit* call_;
    QLineEdit* locator_;
    QComboBox* card_;
};

// Opens it (non-modal to the event loop: it returns at once).
FirstRunDialog* OpenFirstRunDialog(StationRuntime& rt, QWidget* parent);

}  // namespace mt::ui
