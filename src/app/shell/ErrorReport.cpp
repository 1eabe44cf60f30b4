#include "app/shell/ErrorReport.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <exception>
#include <new>

#include "qt/CoreQt.h"

namespace veldra::app {

namespace {

bool boxesRefused = false;

void ShowBox(QMessageBox::Icon icon, const QString& text) {
  if (boxesRefused) {
    if (icon != QMessageBox::Critical)  // an error box has printed its text already
      std::fprintf(stderr, "veldra-viewer: %s\n", text.toLocal8Bit().constData());
    return;
  }
  QMessageBox box(icon, kMessageTitle, text, QMessageBox::Ok, QApplication::activeWindow());
  box.setObjectName("MessageBox");
  box.exec();
}

QString ErrorText(const std::exception& error) {
  // Reading a workbook names it when memory runs out; elsewhere no file is known.
  if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr)
    return QStringLiteral(
        "There is not enough memory to finish this; close other programs and "
        "try again.");
  return FromNarrow(error.what());
}

}  // namespace

void ShowErrorBox(const QString& text) {
  // Also on standard error, where a script that started the viewer sees it.
  std::fprintf(stderr, "veldra-viewer: %s\n", text.toLocal8Bit().constData());
  ShowBox(QMessageBox::Critical, text);
}

void ShowMessageBox(const QString& text) {
  ShowBox(QMessageBox::NoIcon, text);
}

void RefuseMessageBoxes() {
  boxesRefused = true;
}

void RunGuarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    ShowErrorBox(ErrorText(error));
  }
}

void RunGuardedLater(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    const QString text = ErrorText(error);
    QTimer::singleShot(0, qApp, [text] { ShowErrorBox(text); });
  }
}

}  // namespace veldra::app
