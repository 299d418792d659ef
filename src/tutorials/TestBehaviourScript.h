#pragma once
#include "tutorials/TutorialBase.h"

// The developer test scene of the caption: every press shows one of four captions at random.
class TestBehaviourScript : public TutorialBase {
public:
    void Start() override;
    void Update() override;
};
