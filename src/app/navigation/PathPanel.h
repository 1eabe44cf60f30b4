#pragma once

#include <QLabel>

namespace veldra::app {

// The path panel pnPath: a caption that shows the whole result root, elided
// in the middle when it does not fit, with the full caption as its tooltip.
// A click on it is reported (the folder picker opens on a click).
class PathPanel : public QLabel {
  Q_OBJECT

 public:
  explicit PathPanel(QWidget* parent);

  // The caption; what is shown may be elided, text() gives what is shown.
  void SetCaption(const QString& caption);
  const QString& Caption() const { return caption_; }

 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  QSize minimumSizeHint() const override;

 private:
  void Elide();

  QString caption_;
};

}  // namespace veldra::app
