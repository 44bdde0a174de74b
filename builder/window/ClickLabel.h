// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A label that reports a click of the left mouse button, for the labels of the
// "&Respawn" tab that open their help boxes.

#include <QLabel>

namespace vellmark {

class ClickLabel : public QLabel {
    Q_OBJECT
  public:
    explicit ClickLabel(QWidget* parent = nullptr);

  signals:
    void clicked();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    bool pressed_ = false;
};

} // namespace vellmark
