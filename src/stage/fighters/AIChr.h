#pragma once
#include <memory>
#include <vector>

#include "stage/fighters/AIElement.h"
#include "stage/fighters/Chr.h"

namespace Chraracter {

// A computer-controlled fighter: picks the nearest foe, draws weighted behaviours from its AI
// key's list and lets the one in force steer it; blinks out and leaves the stage when dead.
class AIChr : public Chr {
public:
    static constexpr float DED_EFF_TIME = 0.1f;
    static constexpr int DED_EFF_COUNT = 10;

    AIChr(Engine::Transform* root, std::string name, std::shared_ptr<ChrStatus> status, Engine::Vector3 pos);

    float CurrentSpeed = 0;     // ramps up while moving, 0 when standing
    float RushUpdateTimer = 0;  // seconds since the last pulse of a rush

    float TargetDist() const { return _TargetDist; }
    // The behaviour comes into force for its own time (the old one is not completed).
    virtual void SetCurrentAI(std::shared_ptr<AI::AIElement> ai);
    const std::shared_ptr<AI::AIElement>& CurrentAI() const { return _CurrentAI; }
    float AITimer() const { return _AITimer; }
    const std::vector<std::shared_ptr<AI::AIElement>>& AISlots() const;
    int DedEffCount() const { return _DedEffCount; }

    bool Attack(int type) override;
    void Move(Engine::Vector2 vec, float speed) override;
    void Update() override;
    void _DedAnimCompleteUpdate() override;
    void Damage(std::shared_ptr<Chr> actor, int atk, Engine::Vector2 blowVec, float blowPow, float waitTime) override;
    void Destroy() override;

    // A computer-controlled fighter under GameVar.Root ("add_chr"): with timer > 0 a timed one of
    // that group, else a plain one of its status's group. None without a stage root.
    static std::shared_ptr<Chr> New(const std::string& name, std::shared_ptr<ChrStatus> status, Engine::Vector3 pos,
                                    int group, float timer);

protected:
    // The AI and the speed ramp of one frame; false when the frame ends here (the target died).
    bool _UpdateAI(float dt);
    void _ChooseAI();

    float _TargetDist = 0;
    std::shared_ptr<AI::AIElement> _CurrentAI;
    float _AITimer = 0;
    std::shared_ptr<const std::vector<std::shared_ptr<AI::AIElement>>> _AISlots;
    float _DedEffTimer = 0;
    int _DedEffCount = 0;
};

// An AIChr with a life time: it defeats itself when the time is out (allies and summons).
class AIChrTimer : public AIChr {
public:
    AIChrTimer(Engine::Transform* root, std::string name, std::shared_ptr<ChrStatus> status, Engine::Vector3 pos,
               int group_id, float timer);

    float TimeLeft() const { return _Timer; }
    bool IsEnd() const { return _IsEnd; }

    void Update() override;
    void _DedAnimCompleteUpdate() override;

protected:
    float _Timer = 0;
    bool _IsEnd = false;
};

}  // namespace Chraracter
