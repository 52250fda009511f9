#include "participant_detail_dialog.h"

QCoro::Task<> participantDetailDialog(QWidget*, QList<Category>, QString, QString, ParticipantActions, Participant,
                                      ParticipantDetail, std::shared_ptr<AuthenticationCubit>) {
    co_return; // built next
}
