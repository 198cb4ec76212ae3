#include "product/bundle/vstsampleredit.h"

VstSamplerEdit::VstSamplerEdit(ComponentInstance instance) : VstSampler(instance, kHostPrograms, kHostParameters) {}

VstSamplerEdit::~VstSamplerEdit() = default;
