#pragma once

#include "cubits/dashboard/participant/participant_detail_state.h"
#include "cubits/page_cubit.h"
#include "network/service/participant_detail_service.h"

// The state holder of the participant detail dialog: one participant of one
// event. It starts loading; the dialog hands it the record the page fetched
// and asks it to reload after each action on the participant.
class ParticipantDetailCubit : public PageCubit<ParticipantDetailState> {
    Q_OBJECT
public:
    static std::shared_ptr<ParticipantDetailCubit> create(QString participantId, QString eventId,
                                                          std::shared_ptr<AuthenticationCubit> authCubit,
                                                          std::shared_ptr<ParticipantDetailService> service = {});

    const QString& participantId() const { return participantId_; }
    const QString& eventId() const { return eventId_; }

    // Publishes the loaded state with `detail`.
    void loadParticipantDetail(ParticipantDetail detail);
    // Publishes the loading state, asks the backend for the participant's
    // data and publishes it; a failure publishes the error state with its
    // text.
    QCoro::Task<> fetchData();

protected:
    void publishFailure(const std::exception& error) override;

private:
    ParticipantDetailCubit(QString participantId, QString eventId, std::shared_ptr<AuthenticationCubit> authCubit,
                           std::shared_ptr<ParticipantDetailService> service);

    QString participantId_;
    QString eventId_;
    std::shared_ptr<ParticipantDetailService> service_;
};
