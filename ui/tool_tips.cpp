// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/tool_tips.h"

#include <QApplication>
#include <QHelpEvent>
#include <QTextDocument>
#include <QToolTip>
#include <QWidget>

namespace corvane {

namespace {

class Tool_Tip_Wrapping : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ToolTip || !watched->isWidgetType())
            return false;
        const auto* widget = static_cast<QWidget*>(watched);
        const QString text = widget->toolTip();
        // A widget without a tooltip of its own leaves the event to its parent, and a rich
        // tooltip is laid out as its author wrote it.
        if (text.isEmpty() || Qt::mightBeRichText(text))
            return false;
        const auto* help = static_cast<QHelpEvent*>(event);
        QToolTip::showText(help->globalPos(), wrapped_tool_tip(text), const_cast<QWidget*>(widget),
                           QRect(), widget->toolTipDuration());
        return true;
    }
};

} // namespace

QString wrapped_tool_tip(const QString& plain) {
    return "<p style=\"white-space:pre-wrap\">" + plain.toHtmlEscaped() + "</p>";
}

void wrap_tool_tips(QApplication& application) {
    const QString name = QStringLiteral("tool_tip_wrapping");
    if (application.findChild<QObject*>(name, Qt::FindDirectChildrenOnly))
        return;
    auto* wrapping = new Tool_Tip_Wrapping(&application);
    wrapping->setObjectName(name);
    application.installEventFilter(wrapping);
}

} // namespace corvane
