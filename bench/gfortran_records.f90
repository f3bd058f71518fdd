! Formats reals under a format into an internal file, for the benchmark's GNU Fortran peer.
module gfortran_records_module
  use, intrinsic :: iso_c_binding, only: c_char, c_float, c_int
  implicit none
  private
  public :: gfortran_records

contains

  ! Writes values(1:value_count) under the format into an internal file of record_count records
  ! of record_length characters each, stored one after the other in records; returns the write's
  ! iostat, 0 when it succeeded.
  function gfortran_records(values, value_count, format, format_length, records, record_length, record_count) &
      result(status) bind(C, name="gfortran_records")
    integer(c_int), value, intent(in) :: value_count, format_length, record_length, record_count
    real(c_float), intent(in) :: values(value_count)
    character(kind=c_char), intent(in) :: format(format_length)
    character(kind=c_char), intent(out) :: records(record_length * record_count)
    integer(c_int) :: status
    character(len=format_length) :: format_text
    integer :: i

    do i = 1, format_length
      format_text(i:i) = format(i)
    end do
    call write_records(values, format_text, records, record_length, record_count, status)
  end function gfortran_records

  ! The records as an array of fixed-length lines: the character storage of the caller's buffer.
  subroutine write_records(values, format_text, lines, record_length, record_count, status)
    real(c_float), intent(in) :: values(:)
    character(len=*), intent(in) :: format_text
    integer(c_int), intent(in) :: record_length, record_count
    character(len=record_length), intent(out) :: lines(record_count)
    integer(c_int), intent(out) :: status

    write (lines, format_text, iostat=status) values
  end subroutine write_records

end module gfortran_records_module
