/*
 * Creates one render target in Awake and hands it to both the particle camera, which counts a
 * drawn frame on it per Update, and the raw image that shows it.
 */
#include "0.Common/RenderParticlesEffect.h"

#include "engine/Log.h"
#include "engine/ui/RectTransform.h"

void ParticlesCamera::Update() {
    if (targetTexture) ++targetTexture->drawCount;
}

void RenderParticlesEffect::Awake() {
    if (!particlesCamera) particlesCamera = engine::ui::RefOf(GetComponent<ParticlesCamera>());
    // colour only: the 32-bit depth buffer belongs to a drawing backend, headless has none
    renderTexture = std::make_shared<engine::RenderTarget>(imageResolution.width, imageResolution.height,
                                                           gameObject().name());
    // A missing camera only logs a warning; the image below still gets the texture.
    if (auto* camera = particlesCamera.Get())
        camera->targetTexture = renderTexture;
    else
        engine::Log::Warning("RenderParticlesEffect: no particles camera on '" + gameObject().name() + "'");
    if (auto* image = targetImage.Get()) image->texture = renderTexture;
}
