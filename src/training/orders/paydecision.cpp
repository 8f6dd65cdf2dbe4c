#include "training/orders/paydecision.h"

namespace PayDecision {

Action decide(const Input &input)
{
    if (input.status == 1) {
        switch (input.payMethod) {
        case 0:
            return Action::PlanOrder;
        case 1:
            return Action::ConfirmCourseOrder;
        case 2:
            return Action::ActivationCard;
        case 3:
            return Action::ChooseActivation;
        case 4:
            return Action::OfflineUnlock;
        default:
            return Action::NoMobilePath;
        }
    }
    if (input.status != 2 && input.status != 3)
        return Action::Nothing;
    if (!input.courseStatus)
        return Action::AlreadyActive;
    if (input.selectedCount == 0)
        return input.hasElectives ? Action::ChooseCoursesFirst : Action::Nothing;
    // Equal amounts are covered by the balance.
    if (input.balance < input.selectedSum || input.payMethod == 1)
        return Action::ConfirmCourseOrder;
    return Action::DirectCourseOrder;
}

} // namespace PayDecision
