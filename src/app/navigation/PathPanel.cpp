#include "app/navigation/PathPanel.h"

#include <QMouseEvent>

namespace veldra::app {

PathPanel::PathPanel(QWidget* parent) : QLabel(parent) {
  setObjectName("pnPath");
  setAutoFillBackground(true);
  setCursor(Qt::PointingHandCursor);
}

void PathPanel::SetCaption(const QString& caption) {
  caption_ = caption;
  setToolTip(caption);
  Elide();
}

void PathPanel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    emit clicked();
}

void PathPanel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  Elide();
}

QSize PathPanel::minimumSizeHint() const {
  // Any width will do: the caption is elided to fit.
  return {1, QLabel::minimumSizeHint().height()};
}

void PathPanel::Elide() {
  const int room = contentsRect().width() - 2 * margin() - 4;
  setText(fontMetrics().elidedText(caption_, Qt::ElideMiddle, std::max(room, 1)));
}

}  // namespace veldra::app
