#pragma once
// Holds the user's input back while a save reads the document and writes it:
// the window goes on painting and answering the window system, but nothing
// the user does may change the document before it has been read, nor clear
// the modified flag of an edit made after it.
//
// Meanwhile keys and input-method text are kept in order, and a request to
// close a window is kept too; once the hold has ended and the program is
// back in its event loop with no dialog up, they are handed on as if they
// had come then: the keys to the widget that has the focus (the editor,
// where the user typed), then the close. Clicks, drags, drops, context menus
// and wheel turns (except plain scrolling of a view) are dropped, as a busy
// window does. Holds nest.
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <vector>

class QEvent;
class QWidget;

class InputHold : public QObject {
  Q_OBJECT
 public:
  explicit InputHold(QObject* parent = nullptr);
  ~InputHold() override;

  void hold();
  /// Ends one hold; what was kept follows once the program is idle.
  void release();
  bool holding() const { return depth_ > 0; }

  /// Ends a hold where it goes out of scope.
  class Scope {
   public:
    explicit Scope(InputHold& h) : h_(h) { h_.hold(); }
    ~Scope() { h_.release(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    InputHold& h_;
  };

 signals:
  /// What was kept has been handed on.
  void replayed();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void replay();

  int depth_ = 0;
  struct Kept {
    QPointer<QObject> receiver;
    std::unique_ptr<QEvent> event;
  };
  std::vector<Kept> keys_;
  std::vector<QPointer<QWidget>> closes_;
  QTimer replayTimer_;
};
