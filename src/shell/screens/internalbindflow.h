#pragma once

class ViewController;

// The road to binding an internal (training) account, shared by every screen that offers it.
// push() opens "QDInternalBindViewController" on `from`'s navigation controller with its
// "onBindSucc" input (a ScreenOpener::Action) set: after a successful binding it shows "提示" /
// "绑定成功，请重新登录" / "确定", and the tap signs the learner out and presents "login_nav"
// from `from`, so the learner signs in again and gets the account with the binding attached.
// Answers whether the binding screen was opened.
namespace InternalBindFlow {

inline constexpr char kBindScreen[] = "QDInternalBindViewController";

bool push(ViewController *from);

} // namespace InternalBindFlow
