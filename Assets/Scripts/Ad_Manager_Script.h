#pragma once

#include <memory>
#include <string>

#include "engine/Game.h"

// Shows the game's advertisements: a banner at the top for the whole life of the app and the
// interstitial the director asks for when the player leaves a match. Closing an interstitial
// reloads the scene. The first manager survives every reload; the copies later loads bring
// remove themselves and create nothing.
class Ad_Manager_Script : public eng::Component {
public:
    static void registerClass(eng::ClassRegistry& registry);

    // The manager that survives reloads in this runtime; nullptr before it woke.
    static Ad_Manager_Script* instance(const eng::Scene& scene);
    std::string AndroidBannerID;
    std::string AndroidInterstitialID;
    std::shared_ptr<eng::BannerView> bannerView;

private:
    std::shared_ptr<eng::InterstitialAd> interstitial;

public:
    // Creation: the runtime's first manager becomes its instance, a later copy removes itself.
    void awake() override;
    // First activation: the banner and the first interstitial.
    void start() override;

    void LoadBannerAd();
    void CreateBannerView();
    void DestroyBannerView();
    void LoadInterstitialAd();
    void ShowInterstitialAd();
    void RegisterEventHandlers(eng::InterstitialAd& interstitialAd);

    // The interstitial held now, for tests and the driver.
    const std::shared_ptr<eng::InterstitialAd>& heldInterstitial() const { return interstitial; }

private:
    // The load's completion, carried over to the main loop.
    void interstitialLoaded(std::shared_ptr<eng::InterstitialAd> ad,
                            const std::optional<eng::LoadAdError>& error);
    eng::AdSdk* sdk();

    // The six handlers, made once by the surviving manager and shared by every interstitial.
    // They refer to no manager: each carries its event over to the main loop.
    struct Handlers {
        std::function<void(const eng::AdValue&)> paid;
        std::function<void()> impression, clicked, opened, closed;
        std::function<void(const eng::AdError&)> failed;
    };
    static Handlers makeHandlers(eng::TaskQueue& mainLoop, eng::Scene& scene, eng::Log& log);
    std::shared_ptr<const Handlers> handlers_;
};
