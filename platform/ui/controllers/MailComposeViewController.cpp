#include "platform/ui/controllers/MailComposeViewController.h"
#include "platform/ui/controllers/MailComposeError.h"

#include "platform/services/MailComposer.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Window.h"

namespace platform::ui {

namespace {
constexpr double margin = 16;
}  // namespace

bool MailComposeViewController::canSendMail() { return services::MailComposer::shared().canSendMail(); }

MailComposeViewController::MailComposeViewController() { setModalPresentationStyle(ModalPresentationStyle::FormSheet); }

void MailComposeViewController::setMessageBody(const QString& body, bool isHTML) {
  body_ = body;
  isHTML_ = isHTML;
}

void MailComposeViewController::send() {
  if (services::MailComposer::shared().send({recipients_, subject_, body_, isHTML_})) {
    finish(MailComposeResult::Sent, nullptr);
    return;
  }
  const foundation::Error error =
      mailComposeError(MailComposeErrorCode::SendFailed, QStringLiteral("The message could not be sent."));
  finish(MailComposeResult::Failed, &error);
}

void MailComposeViewController::cancel() { finish(MailComposeResult::Cancelled, nullptr); }

void MailComposeViewController::finish(MailComposeResult result, const foundation::Error* error) {
  const auto keepAlive = shared_from_this();
  if (delegate_) delegate_->mailComposeController(*this, result, error);
}

void MailComposeViewController::loadView() {
  auto sheet = std::make_shared<View>(QRectF(QPointF(), Window::phoneSize));
  sheet->setBackgroundColor(Qt::white);
  const double width = sheet->bounds().width();
  double y = 28;
  for (const auto& [title, action] : {std::pair{QStringLiteral("Cancel"), &MailComposeViewController::cancel},
                                      std::pair{QStringLiteral("Send"), &MailComposeViewController::send}}) {
    const bool left = action == &MailComposeViewController::cancel;
    auto button =
        std::make_shared<Button>(Button::Type::System, QRectF(left ? margin : width - 80 - margin, y, 80, 32));
    button->setTitle(title);
    button->setIsAccessibilityElement(true);
    button->setAccessibilityLabel(title);
    button->addAction(TouchUpInside, [this, action = action](Control&) { (this->*action)(); });
    sheet->addSubview(button);
  }
  y += 48;
  for (const QString& line : {QStringLiteral("To: ") + recipients_.join(QStringLiteral(", ")),
                              QStringLiteral("Subject: ") + subject_, body_}) {
    auto label = std::make_shared<Label>();
    label->setText(line);
    label->setNumberOfLines(0);
    label->setFont(Font::systemFont(15));
    const double height = label->sizeThatFits({width - 2 * margin, 0}).height();
    label->setFrame({margin, y, width - 2 * margin, height});
    sheet->addSubview(label);
    y += height + 12;
  }
  setView(sheet);
}

}  // namespace platform::ui
