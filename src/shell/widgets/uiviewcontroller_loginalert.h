#pragma once

#include <functional>

class ViewController;

// The login gate of screens that need a signed-in learner.
//
// check_login(screen) answers true when a learner is signed in. For a guest it answers false
// at once and offers a sheet with "登录" and "注册" (cancel "取消"); a tap on either presents,
// from `screen` and a turn of the event loop later, the navigation controller registered in
// ScreenRegistry as "login_nav" or "signup_nav". When none is registered nothing is presented.
bool check_login(ViewController *screen);

namespace LoginAlert {

inline constexpr char kLoginNavIdentifier[] = "login_nav";
inline constexpr char kSignupNavIdentifier[] = "signup_nav";

// Whether a learner is signed in: XUserManager's answer unless another source was set (tests).
// An empty function restores the default.
void setIsLoginSource(std::function<bool()> source);
bool isLogin();

} // namespace LoginAlert
