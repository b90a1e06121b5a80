#pragma once
// What the upgrade stand changes outside this folder: the cashier and the assistants (hired),
// and the player's stack (charging speed). Their owners live in products/ and customers/,
// which build on the pay-down of this folder, so the stand cannot name them; each owner
// implements one of these interfaces and the stand finds it among the scene's active objects.
// A scene without one (a level with no cashier, the tests) simply gets no effect.
namespace easel::game {

class CashierHire {
public:
    // Shows the cashier and sends it to the desk.
    virtual void UnlockCashier() = 0;

protected:
    ~CashierHire() = default;
};

class AssistantRoster {
public:
    // Assistants in the level's list, hired or not.
    virtual int assistantCount() const = 0;
    // Hires assistant n (0 <= n < assistantCount()): unlocks it, sets its current speed to 1
    // and appends it to the active assistants.
    virtual void HireAssistant(int n) = 0;
    // Every assistant of the list, hired or not, takes the speed of the current speed level.
    virtual void SpeedUpAssistants() = 0;

protected:
    ~AssistantRoster() = default;
};

class ChargeSpeedListener {
public:
    // The charging-speed level changed: the stack takes its new interval.
    virtual void StackSpeedChange() = 0;

protected:
    ~ChargeSpeedListener() = default;
};

}  // namespace easel::game
