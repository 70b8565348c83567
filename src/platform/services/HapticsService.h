#pragma once
// Vibration feedback: a short impact pulse of one of two strengths. Requests return at once.
namespace br {

enum class HapticStrength { Medium, Heavy };

class HapticsService {
public:
    virtual ~HapticsService() = default;
    virtual void Impact(HapticStrength strength) = 0;
};

} // namespace br
