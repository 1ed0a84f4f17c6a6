#pragma once
// Lets a particle camera draw into a texture that a raw image of the user
// interface shows (reward and winner effects).
#include <memory>

#include "engine/Object.h"
#include "engine/RenderTarget.h"
#include "engine/Resources.h"
#include "engine/ui/Graphic.h"

// The camera that films the particles. Particles are stand-ins headless, so
// a frame drawn is only counted on the target.
class ParticlesCamera : public engine::Component {
public:
    std::shared_ptr<engine::RenderTarget> targetTexture;

    void Update() override;
};

class RenderParticlesEffect : public engine::Component {
public:
    engine::Ref<ParticlesCamera> particlesCamera;  // null: the camera of this object
    engine::ImageSize imageResolution{256, 256};
    engine::Ref<engine::ui::RawImage> targetImage;
    std::shared_ptr<engine::RenderTarget> renderTexture;

    void Awake() override;
};
