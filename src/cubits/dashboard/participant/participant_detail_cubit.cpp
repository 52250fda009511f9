/*
 * Publishes one participant's record as states, either handed in ready through
 * loadParticipantDetail or asked from the service by fetchData, with a failure ending in the error
 * state.
 */
#include "cubits/dashboard/participant/participant_detail_cubit.h"

ParticipantDetailCubit::ParticipantDetailCubit(QString participantId, QString eventId,
                                               std::shared_ptr<AuthenticationCubit> authCubit,
                                               std::shared_ptr<ParticipantDetailService> service)
    : PageCubit(ParticipantDetailLoadingState{}, std::move(authCubit)), participantId_(std::move(participantId)),
      eventId_(std::move(eventId)),
      service_(service ? std::move(service) : std::make_shared<ParticipantDetailService>()) {}

std::shared_ptr<ParticipantDetailCubit>
ParticipantDetailCubit::create(QString participantId, QString eventId, std::shared_ptr<AuthenticationCubit> authCubit,
                               std::shared_ptr<ParticipantDetailService> service) {
    // The constructor is private, which std::make_shared cannot reach, so the object is made with
    // new.
    return std::shared_ptr<ParticipantDetailCubit>(new ParticipantDetailCubit(
        std::move(participantId), std::move(eventId), std::move(authCubit), std::move(service)));
}

void ParticipantDetailCubit::publishFailure(const std::exception& error) {
    emitState(ParticipantDetailErrorState{errorText(error)});
}

void ParticipantDetailCubit::loadParticipantDetail(ParticipantDetail detail) {
    emitState(ParticipantDetailLoadedState{std::move(detail)});
}

QCoro::Task<> ParticipantDetailCubit::fetchData() {
    // Holds the cubit until the coroutine ends, since the lambda below uses service_, eventId_ and
    // participantId_ after a suspension.
    auto self = sharedFromThis<ParticipantDetailCubit>();
    emitState(ParticipantDetailLoadingState{});
    // The lambda only has to handle success: it publishes the loaded state once the reply is
    // there, and a throw skips that line and leaves the loading state to publishFailure.
    co_await guarded("loading a participant's details", [&](const User& user) -> QCoro::Task<> {
        ParticipantDetail detail = co_await service_->getParticipantDetails(user, eventId_, participantId_);
        emitState(ParticipantDetailLoadedState{std::move(detail)});
    });
}
