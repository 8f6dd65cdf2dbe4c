#pragma once

class ViewController;

// Opens the feedback chat with customer service, from the home page's "意见反馈" tile and the
// user centre. A tap starts the shared reachability monitor and acts on its first report after
// the tap only (a second tap replaces the first one's wait, so each tap opens at most one chat):
// - not reachable: the error "网络连接失败,初始化失败";
// - no customer-service account stored yet (no start-up reply with "chat_info"): the
//   information "初始化失败";
// - otherwise the chat screen with that account (one-to-one) is pushed on `from`'s navigation.
namespace FeedbackChat {

void open(ViewController *from);

} // namespace FeedbackChat
